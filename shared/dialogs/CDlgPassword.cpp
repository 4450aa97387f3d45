/*
 * Asks for a password before the caller's action goes ahead, optionally testing it while the
 * dialog is still open. The check runs ahead of the base class's accept, so a refused password
 * stops there, before the fields are read back or the store callback runs.
 */
#include "shared/dialogs/CDlgPassword.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Text3DLabel.h"

#include <QLabel>
#include <QLineEdit>

using namespace zui;

static const DialogResource Password160{
    // A caption says what is asked, whichever screen asks it.
    160, QStringLiteral("Record-Erase Password"), 241, 131,
    {
        {1281, ControlKind::Static, QString(), 7, 7, 227, 38},
        {1006, ControlKind::Text3D, QStringLiteral("Are you sure ?"), 7, 50, 227, 27, AlignCenter},
        {1282, ControlKind::Static, QStringLiteral("Enter password "), 31, 79, 150, 8},
        {1079, ControlKind::Edit, QString(), 32, 89, 177, 16, Password},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 184, 110, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 110, 50, 14},
    }};

CDlgPassword::CDlgPassword(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(Password160);
    if (auto *question = control<Text3DLabel>(this, QuestionId)) {
        QFont font = question->font();
        // Twice the control's own size: 12 pixels become 24.
        font.setPixelSize(font.pixelSize() * 2);
        question->setFont(font);
        question->setBold(true);
    }
    control<QLineEdit>(this, PasswordId)->setFocus();
}

void CDlgPassword::SetPrompt(const QString &prompt)
{
    control<QLabel>(this, PromptId)->setText(prompt);
}

// The prompt label is left out, so text given to SetPrompt survives each refill.
void CDlgPassword::DoDataExchange(bool save)
{
    DDX_Text(save, PasswordId, m_strPassword);
    DDX_Text(save, MessageId, m_strMessage);
}

// The OK button is connected to the base class's accept, which is virtual, so a click lands here.
void CDlgPassword::accept()
{
    if (m_check) {
        // Read straight from the edit, as m_strPassword is not updated until the base class's
        // accept.
        const QString typed = controlText(control<QLineEdit>(this, PasswordId));
        const std::optional<bool> right = m_check(typed);
        if (!right)
            return;
        if (!*right) {
            messageBox(QStringLiteral("Need a proper password to proceed."), MbOk, QString(), this);
            return;
        }
    }
    CDataExchangeDialog::accept();
}
