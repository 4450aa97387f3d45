/*
 * Composes one mail and hands it to the external mail program, with a popup that lets the user
 * cancel. The program's choice and presence are checked first, then the message is composed, and
 * only then does a window open, so an early return has nothing to undo. Trouble with the mail
 * system is shown here; bad recipients, attachment problems and a failed send are only returned,
 * for the caller to tell.
 */
#include "shared/SendMail.h"

#include "platform/net/MailMessage.h"
#include "platform/net/Sendmail.h"
#include "platform/settings/OutsidePrograms.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgProgress.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace zshared {

namespace {

const QString StartingMail = QStringLiteral(
    "Email is performed using your existing mail services engine, including Outlook or Outlook express. \n"
    "Either one of these applications must be running prior to sending any email.\n"
    "Starting Email services... Please wait....");

constexpr int DefaultTimeout = 120000;
// Shared by all sends of the process and passed on as each one starts, so a change counts from the
// next send.
int s_timeout = DefaultTimeout;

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
    // True means only that the mail system is not missing, not that a mail went out: any other
    // outcome ends here too.
    return true;
}

} // namespace

int SendMail(const QString &dataFolder, const QStringList &recipients, const QString &subject, const QString &body,
             const QString &senderAddress, const QString &senderName, const MailAttachment &attachment, QWidget *owner,
             CDlgProgress *popup)
{
    const zset::OutsideProgram program = zset::sendmailProgram(dataFolder);
    // The mail system the administrator named is not taken, nor the default
    // in its place: the administrator's choice would be silently undone.
    if (!program.notRead.isEmpty()) {
        zui::messageBox(program.notReadMessage(), zui::MbOk | zui::MbIconStop);
        return MailNoMailSystem;
    }
    if (program.namedInPassedOver) {
        zui::messageBox(program.passedOverMessage(), zui::MbOk | zui::MbIconStop);
        return MailNoMailSystem;
    }
    if (!program.notRun.isEmpty()) {
        zui::messageBox(program.notRunMessage(), zui::MbOk | zui::MbIconStop);
        return MailNoMailSystem;
    }
    znet::Sendmail sendmail(program.path);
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
    // A problem value without a case here would go on to the send.
    switch (message.compose(&text)) {
    case znet::MailMessage::NoProblem: break;
    case znet::MailMessage::InvalidRecipient: return MailInvalidRecipients;
    case znet::MailMessage::AttachmentMissing: return MailAttachmentNotFound;
    case znet::MailMessage::AttachmentUnreadable: return MailAttachmentOpenFailure;
    }

    // Taken before the popup opens, which could itself become the active window. The pointer turns
    // null if the window is destroyed during the send.
    const QPointer<QWidget> ownerWindow = owner ? owner->window() : QApplication::activeWindow();
    std::unique_ptr<CDlgProgress> ownPopup;
    if (!popup) {
        ownPopup = std::make_unique<CDlgProgress>();
        ownPopup->Open(StartingMail);
        popup = ownPopup.get();
    }
    // The popup may be destroyed while the send runs; this guarded pointer tells so afterwards,
    // where the raw one could not.
    const QPointer<CDlgProgress> shown = popup;
    // The popup, modal while it offers Cancel, is the one window that takes
    // input; the others go on painting and running their timers.
    popup->OfferCancel(true);
    // The slot holds a reference to the local sendmail, so it must be disconnected before this
    // function returns: a caller's popup lives on and could still send the signal.
    const QMetaObject::Connection stop = QObject::connect(popup, &CDlgProgress::cancelRequested, popup,
                                                          [&sendmail] { sendmail.cancel(); });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const znet::Sendmail::Outcome outcome = sendmail.send(text, s_timeout);
    QApplication::restoreOverrideCursor();
    QObject::disconnect(stop);
    if (shown)
        shown->OfferCancel(false);
    // Closed before the owner is activated, so that focus doesn't go to a window behind a popup
    // still open. A caller's own popup stays open, without its Cancel.
    ownPopup.reset();
    if (ownerWindow) {
        ownerWindow->activateWindow();
        ownerWindow->setFocus();
    }

    if (outcome == znet::Sendmail::HandedOver)
        return MailSuccess;
    if (outcome == znet::Sendmail::Cancelled)
        return MailUserAbort;
    // The program may have gone since the check above, so the outcome of the send is looked at for
    // this as well.
    if (!reportMissingMailSystem(outcome))
        return MailNoMailSystem;
    return MailFailure;
}

int mailTimeout()
{
    return s_timeout;
}

void setMailTimeout(int milliseconds)
{
    // Zero or less restores the default: 5000 stays 5000, while -1 gives 120000, two minutes.
    s_timeout = milliseconds > 0 ? milliseconds : DefaultTimeout;
}

} // namespace zshared
