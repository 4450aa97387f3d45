#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zshared {
class ReportRequestBlock;
}

// What the appointment dialogs hand the report program (Tabrix): the
// patient's profile (the profile file of the suite and the profile PDF,
// with the staff member and the appointment's comments on the sheet) and
// the appointment card. Files go to "PDFReport" of the data folder; names
// made from a patient's name stay inside it.
namespace PatientReports {

// What the profile sheet carries of the appointment besides the patient.
struct ProfileSheet
{
    QString staffName; // in place of the patient's own doctor
    QString date;      // "MM/dd/yyyy"; today's when empty
    QString procedure; // the sheet's "Proposed Surgery"
    QString comments;
};

// Writes "<Last>_<First>.zta" (its path into the block, "" when it could
// not be written: told) and "<Last>_<First>_Profile.pdf" (the first blank
// of the name a hyphen). Returns the PDF's path; "" after a failure that
// was told, and then no PDF is to be handed on. No patient, or one deleted
// at another workstation, writes nothing (told, the patient's windows
// emptied): never a blank profile of nobody.
QString writeProfile(const QString &dataFolder, const QString &patientId, const ProfileSheet &sheet,
                     zshared::ReportRequestBlock *block, const QFont &editFont);

// The card's values: 0 staff, 1 date, 2 time as the start list shows it,
// 4 type, 5 reason, 6 patient; 22 in all.
QStringList cardValues(const QString &staffName, const QString &date, const QString &time, const QString &type,
                       const QString &reason, const QString &patientName);
// "Appt_Profile.pdf", the same file for every card, for the patient of
// the identifier. The writer's failure is told and thrown on, as is the
// refusal for no patient or one deleted at another workstation.
QString writeCard(const QString &dataFolder, const QString &patientId, const QStringList &values);

// Hands a PDF to the report program the administrator names ("Tabrix
// application could not be found" when it does not start); without one, the
// desktop's viewer opens it. A failure is told.
void startReportProgram(const QString &dataFolder, const QString &pdfPath);

} // namespace PatientReports
