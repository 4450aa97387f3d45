/*
 * Makes a cut copy of a description.
 */
#include "photo/store/PhotoDescription.h"

namespace {

QString fit(const QString &text, int width)
{
    // A width of 4 keeps 3 characters.
    return text.left(width - 1);
}

} // namespace

PhotoDescription PhotoDescription::fitted() const
{
    // Filled by position, so the order must stay that of the declared fields.
    return {fit(lastName, LastNameWidth),
            fit(mi, MIWidth),
            fit(firstName, FirstNameWidth),
            fit(dob, DOBWidth),
            fit(doctor, DoctorWidth),
            fit(procedure, ProcedureWidth),
            patientId};
}
