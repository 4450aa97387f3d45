#include "main/office/CMailForm.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/SendMail.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

const QString MailTypesTable = QStringLiteral("MailTypes");
const QString TypesColumn = QStringLiteral("Types");
const QString BodyColumn = QStringLiteral("Body");

const QString StartingMail = QStringLiteral(
    "Email is performed using your existing mail services engine, including Outlook or Outlook express. \n"
    "Either one of these applications must be running prior to sending any email.\n"
    "Starting Email services... Please wait....");
const QString MailSent = QStringLiteral("Email was transimitted successfully.");
const QString MailAborted = QStringLiteral("Email transcation was aborted.");
const QString MailFailed = QStringLiteral("Email transaction failed...");

int s_resultPause = 2000;

const QString LetterQuestion = QStringLiteral(
    "The mail typed here is not sent, printed or saved.\nClose it and lose what was typed ?");

} // namespace

CMailForm::CMailForm(QWidget *parent)
    : CHostedForm(parent)
{
}

CMailForm::~CMailForm()
{
    // The body box may still tell of its text while the window goes.
    zui::disconnectControls(this);
}

int CMailForm::resultPause()
{
    return s_resultPause;
}

void CMailForm::setResultPause(int milliseconds)
{
    s_resultPause = milliseconds;
}

void CMailForm::BindMailControls()
{
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControl(this, IDC_MAILTYPE, m_pMailTypes);
    zui::bindControl(this, IDC_SUBJECT, m_pSubject);
    zui::bindControl(this, IDC_BODY, m_pBody);
    zui::bindControls<zui::PictureButton>(
        this, {{IDC_LETTER, &m_pLetter}, {IDC_EMAIL, &m_pEmail}, {IDC_SAVE, &m_pSave}, {IDC_CLOSE, &m_pClose}});
    m_pTitle->hide();
    m_pLetter->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Print));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pLetter->setToolTip(QStringLiteral("Write the letter (PDF)"));
    m_pEmail->setToolTip(QStringLiteral("Send the e-mail"));
    m_pSave->setToolTip(QStringLiteral("Save the body under the mail type"));
    m_pClose->setToolTip(QStringLiteral("Close"));
    m_pBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The mail type chooses a stored body; it is no part of the mail.
    m_shown.leaveOut(m_pMailTypes);
}

bool CMailForm::bodyChanged() const
{
    return !m_strMailType.isEmpty() && m_pBody->toPlainText().left(BodyLimit) != m_strTypeBody;
}

bool CMailForm::HasUnsavedChanges() const
{
    return CHostedForm::HasUnsavedChanges() || bodyChanged() || AddressChanged();
}

bool CMailForm::AddressChanged() const
{
    return false;
}

void CMailForm::MarkMailUnchanged()
{
    m_shown.markUnchanged();
}

bool CMailForm::KeepsChangesOver(WayOut way) const
{
    switch (way) {
    case WayOut::OtherScreen:
    case WayOut::ReadAgain:
        return true;
    case WayOut::OtherPatient:
        // The subject and the body go on to the next patient; an address
        // typed was this patient's.
        return !AddressChanged();
    default:
        return false;
    }
}

void CMailForm::MarkLetterUnchanged()
{
    if (!m_shown.isMarked() || !m_shown.isChanged())
        m_shown.markUnchanged();
}

void CMailForm::TakeTexts()
{
    m_strSubject = m_pSubject->text();
    m_strBody = m_pBody->toPlainText().left(BodyLimit);
}

void CMailForm::ShowTexts()
{
    m_pSubject->setText(m_strSubject);
    if (m_pBody->toPlainText() != m_strBody)
        m_pBody->setPlainText(m_strBody);
}

// ---- the mail-type box

void CMailForm::LoadMailTypes()
{
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.openTable(MailTypesTable);
        m_bLoading = true;
        while (m_pMailTypes->count() >= 1)
            m_pMailTypes->removeItem(0);
        m_bLoading = false;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            if (!rows.isNull(TypesColumn))
                m_pMailTypes->addItem(rows.text(TypesColumn));
    } catch (const std::exception &e) {
        m_bLoading = false;
        zshared::ReportReadFailure(e, QStringLiteral("The mail types"), zshared::OpenTheWindowAgain(), window());
        throw;
    }
}

void CMailForm::ReloadMailTypes()
{
    const int remembered = m_nMailTypePos;
    LoadMailTypes();
    // Choosing the remembered type again does not reload its body: what
    // was typed since stays.
    m_bLoading = true;
    m_pMailTypes->setCurrentIndex(remembered < m_pMailTypes->count() ? remembered : NoMailType);
    m_bLoading = false;
    m_nMailTypePos = remembered;
}

void CMailForm::OnSelectMailType()
{
    if (m_bLoading)
        return;
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.openTable(MailTypesTable);
        // A mail typed before the type was chosen stays a mail typed.
        const bool typedBefore = CHostedForm::HasUnsavedChanges();
        m_strMailType.clear();
        TakeTexts();
        m_nMailTypePos = m_pMailTypes->currentIndex();
        if (m_nMailTypePos >= 0) {
            const QString name = m_pMailTypes->itemText(m_nMailTypePos);
            if (!name.isEmpty())
                m_strMailType = name;
        }
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            if (rows.isNull(TypesColumn) || rows.text(TypesColumn) != m_strMailType || rows.isNull(BodyColumn))
                continue;
            m_strBody = rows.text(BodyColumn).left(BodyLimit);
            break;
        }
        ShowTexts();
        // The body is the type's as stored (or the one typed before, kept).
        m_strTypeBody = m_strBody;
        if (!typedBefore)
            m_shown.markUnchanged();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
    }
}

void CMailForm::OnMailTypeKeyDown(int &keyCode, int &shift)
{
    Q_UNUSED(shift);
    if (keyCode != 13)
        return;
    m_nMailTypePos = m_pMailTypes->findItem(m_pMailTypes->text(), 0, 0, Qt::CaseSensitive);
    if (m_nMailTypePos >= 0) {
        m_pMailTypes->setCurrentIndex(m_nMailTypePos);
        return;
    }
    // No type is chosen now: Save must not store the body under the one
    // chosen before, which the box no longer shows.
    m_strMailType.clear();
    zui::messageBox(QStringLiteral("This version will not allow generating new mail types"));
}

void CMailForm::RestoreMailTypeSelection()
{
    // Left while the window goes or waits behind another: the typing stays
    // to be settled when the box is left for good, or by Save.
    if (m_pMailTypes && zui::canTellRefusal(m_pMailTypes))
        SettleMailType();
}

bool CMailForm::SettleMailType()
{
    if (!m_pMailTypes)
        return true;
    const QString typed = m_pMailTypes->text();
    const QString chosen = m_nMailTypePos >= 0 ? m_pMailTypes->itemText(m_nMailTypePos) : QString();
    const bool listed = m_pMailTypes->findItem(typed, 0, 0, Qt::CaseSensitive) >= 0;
    const bool refused = !typed.trimmed().isEmpty() && typed != chosen;
    // Restoring is no new choice: the body stays as it is.
    m_bLoading = true;
    m_pMailTypes->setCurrentIndex(m_nMailTypePos);
    m_bLoading = false;
    // A name typed and left is told, not dropped unseen: the box shows the
    // type the body is kept under, and the cursor goes back to it.
    if (refused)
        zui::tellRefusedText(
            m_pMailTypes, listed ? QStringLiteral("The mail type \"%1\" was typed but not chosen: press Enter in the "
                                                  "box, or pick it from the list, to choose it.")
                                       .arg(typed)
                                 : QStringLiteral("This version will not allow generating new mail types"));
    return !refused;
}

void CMailForm::OnClickSave()
{
    SaveMailType();
}

void CMailForm::SaveChangesPrompt()
{
    if (Leaving() == WayOut::OtherPatient) {
        // Only an address typed for this patient is left behind.
        if (!AddressChanged())
            return;
        if (zui::messageBox(QStringLiteral("The address typed for this letter is not saved.\nChoose another patient "
                                           "and lose it ?"),
                            zui::MbYesNo | zui::MbIconQuestion | zui::MbDefButton2)
            != zui::IdYes)
            KeepScreen();
        return;
    }
    // The body of a chosen mail type is stored under the type.
    if (bodyChanged()) {
        if (zui::messageBox(QStringLiteral("Save changes to the mail type \"%1\" ?").arg(m_strMailType),
                            zui::MbYesNo | zui::MbIconQuestion)
            != zui::IdYes) {
            m_strTypeBody = m_pBody->toPlainText().left(BodyLimit);
            m_shown.markUnchanged();
            return;
        }
        if (!SaveMailType())
            KeepScreen();
        return;
    }
    // A letter or an e-mail typed without a type is sent or printed, never
    // stored: leaving it loses it, so the user says so.
    if (!HasUnsavedChanges())
        return;
    if (zui::messageBox(LetterQuestion, zui::MbYesNo | zui::MbIconQuestion | zui::MbDefButton2) != zui::IdYes) {
        KeepScreen();
        return;
    }
    MarkMailUnchanged();
}

bool CMailForm::SaveMailType()
{
    // The cursor may still be in the mail-type box (a question answered
    // without leaving it): a name typed there is settled first.
    if (!SettleMailType())
        return false;
    TakeTexts();
    // A body is stored under its mail type: without one, or with one no
    // longer among the types, nothing is stored, and the user is told so
    // (the body stays in its box).
    if (m_strMailType.isEmpty()) {
        zui::messageBox(QStringLiteral("No mail type is chosen: a body is stored only under its mail type, and "
                                       "this one was not stored."),
                        zui::MbOk | zui::MbIconExclamation, QString(), window());
        return false;
    }
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.openTable(MailTypesTable);
        bool stored = false;
        for (rows.moveFirst(); !rows.isEOF() && !stored; rows.moveNext()) {
            if (rows.text(TypesColumn) != m_strMailType)
                continue;
            rows.setValues({TypesColumn, BodyColumn}, {m_strMailType, m_strBody});
            rows.update();
            stored = true;
        }
        if (!stored) {
            zui::messageBox(QStringLiteral("The mail type \"%1\" is no longer among the mail types: the body was not "
                                           "stored.")
                                .arg(m_strMailType),
                            zui::MbOk | zui::MbIconExclamation, QString(), window());
            return false;
        }
    } catch (const std::exception &e) {
        // Nothing was stored; the body stays in its box for Save Type.
        zshared::ReportNotSaved(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                QStringLiteral("The body of the mail type \"%1\"").arg(m_strMailType), window(),
                                QStringLiteral("Save Type"));
        return false;
    }
    m_strTypeBody = m_strBody;
    m_shown.markUnchanged();
    return true;
}

void CMailForm::OnClickClose()
{
    // What was typed is not thrown away unasked (a store asked for that
    // failed keeps the screen with it).
    if (!PromptToLeave())
        return;
    m_strBody.clear();
    m_strTypeBody.clear();
    m_bLoading = true;
    m_pMailTypes->setCurrentIndex(NoMailType);
    m_bLoading = false;
    ShowTexts();
    MarkMailUnchanged();
    hide();
}

// ---- letters and e-mail

QStringList CMailForm::BodyLines(int maxLength) const
{
    QStringList lines;
    QTextDocument *document = m_pBody->document();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->ensureBlockLayout(block);
        const QString text = block.text();
        const QTextLayout *lay = block.layout();
        if (!lay || lay->lineCount() == 0) {
            lines << text.left(maxLength);
            continue;
        }
        for (int i = 0; i < lay->lineCount(); ++i) {
            const QTextLine line = lay->lineAt(i);
            QString piece = text.mid(line.textStart(), line.textLength());
            // A wrapped line ends at the blank the box broke it at.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece.left(maxLength);
        }
    }
    return lines;
}

QString CMailForm::ReadSender(zdb::Database &db)
{
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    return config.isEOF() ? QString() : config.text(QStringLiteral("Email From"));
}

void CMailForm::SendWithProgress(const QStringList &recipients)
{
    m_strSendResult.clear();
    CDlgProgress progress;
    progress.Create();
    progress.SetMessage(StartingMail);
    progress.show();
    progress.UpdateWindow();
    // The popup offers Cancel while the mail system works.
    const int result = zshared::SendMail(Host()->DataFolder(), recipients, m_strSubject, m_strBody, QString(),
                                         m_strSender, {}, window(), &progress);
    m_strSendResult = result == zshared::MailSuccess                                            ? MailSent
                      : result == zshared::MailUserAbort || result == zshared::MailNotSupported ? MailAborted
                                                                                                : MailFailed;
    progress.SetMessage(m_strSendResult);
    progress.UpdateWindow();
    // Sent: the mail has gone where it was meant to go.
    if (result == zshared::MailSuccess)
        MarkMailUnchanged();
    QApplication::beep();
    if (s_resultPause > 0) {
        // The result stays on show; the user's input waits meanwhile.
        QEventLoop pause;
        QTimer::singleShot(s_resultPause, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
