#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zshared {

// Results of SendMail, in the numbering the mail forms test for.
enum MailResult : int {
    MailSuccess = 0,               // handed to the mail system
    MailUserAbort = 1,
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
// copy. No dialog is shown unless the mail system is missing. While the
// mail system works the program's windows take no input. Returns one of
// MailResult; success only when the mail system accepted the message.
int SendMail(const QString &dataFolder, const QStringList &recipients, const QString &subject,
             const QString &body, const QString &senderAddress, const QString &senderName,
             const MailAttachment &attachment = {}, QWidget *owner = nullptr);

} // namespace zshared
