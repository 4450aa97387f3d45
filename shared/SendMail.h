#pragma once

#include <QString>
#include <QStringList>

class CDlgProgress;
class QWidget;

namespace zshared {

// Results of SendMail, in the numbering the mail forms test for.
enum MailResult : int {
    MailSuccess = 0,               // handed to the mail system
    MailUserAbort = 1,             // the user cancelled; nothing was sent
    MailFailure = 2,               // the mail system refused or failed
    MailNoMailSystem = 3,          // no usable sendmail program
    MailAttachmentNotFound = 11,
    MailAttachmentOpenFailure = 12,
    MailInvalidRecipients = 25,
    MailNotSupported = 26,
};

struct MailAttachment
{
    QString path;       // empty: nothing attached
    QString fileName;   // the name it is sent under; empty: the file's own
};

// Sends one plain-text e-mail through the workstation's mail system (the
// sendmail program named in the installation settings of dataFolder). One
// recipient is the primary one (To); with several, every one is a blind
// copy. A message box is shown only when the mail system is missing.
//
// While the mail system works the progress popup offers Cancel: popup is
// the caller's own (showing its message), or, when none is given, one of
// SendMail's own with the suite's "Starting Email services" text. The
// program's windows repaint and their timers run meanwhile, but only the
// popup takes input, so no second send can start. Cancel stops the mail
// system (nothing is sent) and gives MailUserAbort; a mail system that does
// not finish in two minutes is stopped and gives MailFailure. Afterwards the
// caller's popup shows no button again and owner's window is active.
// Returns one of MailResult; success only when the mail system accepted the
// message.
int SendMail(const QString &dataFolder, const QStringList &recipients, const QString &subject,
             const QString &body, const QString &senderAddress, const QString &senderName,
             const MailAttachment &attachment = {}, QWidget *owner = nullptr, CDlgProgress *popup = nullptr);

// The longest the mail system may take before the send counts as failed.
int mailTimeout();
// Tests shorten it; 0 or below restores the two minutes.
void setMailTimeout(int milliseconds);

} // namespace zshared
