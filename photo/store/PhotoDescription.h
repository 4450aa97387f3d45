#pragma once

#include <QString>

// What the thumbnail list tells the viewer and the profile dialog about a
// photo: its patient and procedure. Each text keeps to its field's width
// (a longer text is cut), as the list entries have always held them; the
// patient's identifier is whole, for the look-up of the patient before the
// photo is shown, printed or its note stored.
struct PhotoDescription
{
    enum Width { LastNameWidth = 32, MIWidth = 4, FirstNameWidth = 48, DOBWidth = 32, DoctorWidth = 64,
                 ProcedureWidth = 256 };

    QString lastName;
    QString mi;
    QString firstName;
    QString dob;
    QString doctor;
    QString procedure;
    QString patientId;

    // The texts cut to their fields (room kept for the terminator).
    PhotoDescription fitted() const;
    bool operator==(const PhotoDescription &) const = default;
};
