#pragma once

#include "marketing/mail/MailRecipients.h"

#include <optional>

// What the buttons of the mail dialog do with the patients of a report,
// apart from the dialog itself: the e-mail list, the letters and labels as
// PDF, and the word processor's mail-merge file. Each shows its own
// messages (an empty category box, a database error, a writer's failure).
namespace MailRuns {

struct EmailList
{
    QStringList addresses;     // usable addresses in selection order, as stored
    QStringList patientIds;    // the patient of each address
    bool badAddress = false;   // a selected patient's address was unusable
};

// The e-mail addresses of the selection; nothing when the category box was
// empty. A database error shows its text and "passes on" (zdb::DbError).
std::optional<EmailList> emailList(const MailRecipients::Request &request);

// The mail body as the letters print it: the lines a 495-pixel-wide edit
// control shows in the dialog's font (its own line ends, and word wrap).
QStringList bodyLines(const QString &body);

// One letter per selected patient, dated today, in
// "PDFReport/Marketing_Maill<Zones|Procedures|All>.pdf"; returns its path,
// or an empty text when nothing was written (empty category box, cancel,
// a failure after its message). A patient deleted at another workstation
// before the file is written is left out, and told once
// (zshared::WritePatientsDocument).
QString printLetters(const MailRecipients::Request &request, const QString &body, const QDate &today);

// One label per selected patient in "PDFReport/Marketing_Labels[Procedures|All].pdf",
// deleted patients left out as the letters leave them out.
QString printLabels(const MailRecipients::Request &request);

// Rewrites "zenta_names.txt" with the selected patients; false when
// nothing was written (its message shown, or a cancel).
bool writeNamesFile(const MailRecipients::Request &request);

// One line of the names file for a patient: NULL columns as one blank.
QStringList namesFileValues(const MailPatient &patient);

} // namespace MailRuns
