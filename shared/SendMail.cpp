#include "shared/SendMail.h"

#include "platform/net/MailMessage.h"
#include "platform/net/Sendmail.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace zshared {

namespace {

// Keeps the program's windows from taking input while the mail system
// works, so no second send can start; gives them back afterwards.
class ModalSend
{
public:
    explicit ModalSend(QWidget *owner) : m_owner(owner ? owner->window() : QApplication::activeWindow())
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                m_disabled.append(w);
            }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ModalSend()
    {
        QApplication::restoreOverrideCursor();
        for (const QPointer<QWidget> &w : m_disabled)
            if (w)
                w->setEnabled(true);
        if (m_owner) {
            m_owner->activateWindow();
            m_owner->setFocus();
        }
    }
    ModalSend(const ModalSend &) = delete;
    ModalSend &operator=(const ModalSend &) = delete;

private:
    QPointer<QWidget> m_owner;
    QList<QPointer<QWidget>> m_disabled;
};

// Shows why no mail can go; false when the mail system is missing.
bool reportMissingMailSystem(znet::Sendmail::Outcome outcome)
{
    if (outcome == znet::Sendmail::NotFound) {
        zui::messageBox(QStringLiteral("Unable to load mail system support."), zui::MbOk | zui::MbIconStop);
        return false;
    }
    if (outcome == znet::Sendmail::NotExecutable) {
        zui::messageBox(QStringLiteral("Mail system program is invalid."), zui::MbOk | zui::MbIconStop);
        return false;
    }
    return true;
}

} // namespace

int SendMail(const QString &dataFolder, const QStringList &recipients, const QString &subject,
             const QString &body, const QString &senderAddress, const QString &senderName,
             const MailAttachment &attachment, QWidget *owner)
{
    znet::Sendmail sendmail(zset::InstallSettings(dataFolder).sendmailPath());
    // Looked for at every send: a mail system installed meanwhile is found.
    if (!reportMissingMailSystem(sendmail.availability()))
        return MailNoMailSystem;

    znet::MailMessage message;
    message.recipients = recipients;
    message.subject = subject;
    message.body = body;
    message.senderAddress = senderAddress;
    message.senderName = senderName;
    message.attachmentPath = attachment.path;
    message.attachmentName = attachment.fileName;
    QByteArray text;
    switch (message.compose(&text)) {
    case znet::MailMessage::NoProblem: break;
    case znet::MailMessage::InvalidRecipient: return MailInvalidRecipients;
    case znet::MailMessage::AttachmentMissing: return MailAttachmentNotFound;
    case znet::MailMessage::AttachmentUnreadable: return MailAttachmentOpenFailure;
    }

    znet::Sendmail::Outcome outcome;
    {
        ModalSend modal(owner);
        outcome = sendmail.send(text);
    }
    if (outcome == znet::Sendmail::HandedOver)
        return MailSuccess;
    if (!reportMissingMailSystem(outcome))
        return MailNoMailSystem;
    return MailFailure;
}

} // namespace zshared
