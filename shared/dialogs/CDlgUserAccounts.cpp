/*
 * Builds the login form from a table of controls and carries text between its edits and the
 * caller's public fields. Names travel both ways as they are. Passwords go through DDX_Password,
 * which puts no stored value on the screen and takes back only what was typed. Once the edits are
 * filled, OnInitDialog marks that state as unchanged, and the question on closing measures against
 * it.
 */
#include "shared/dialogs/CDlgUserAccounts.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"

#include <QLineEdit>

using namespace zui;

// The ids of the edits must stay equal to the enum in the header, since DoDataExchange finds each
// edit by its number.
static const DialogResource UserAccounts174{
    174, QString(), 241, 224,
    {
        {-1, ControlKind::Static,
         QStringLiteral("Assign login information for users and other functions.\nThe entries are CASE SENSETIVE."),
         7, 7, 227, 17},
        {-1, ControlKind::GroupBox, QStringLiteral("Administrator (Full Access)"), 7, 23, 227, 47},
        {1080, ControlKind::Edit, QString(), 51, 33, 170, 13},
        {-1, ControlKind::Static, QStringLiteral("User Name"), 12, 35, 38, 8},
        {1081, ControlKind::Edit, QString(), 51, 52, 170, 13, Password},
        {-1, ControlKind::Static, QStringLiteral("PassWord:"), 12, 54, 38, 8},
        {-1, ControlKind::GroupBox, QStringLiteral("Users"), 7, 74, 227, 47},
        {1082, ControlKind::Edit, QString(), 51, 84, 170, 13},
        {-1, ControlKind::Static, QStringLiteral("User Name"), 12, 86, 38, 8},
        {1083, ControlKind::Edit, QString(), 51, 103, 170, 13, Password},
        {-1, ControlKind::Static, QStringLiteral("PassWord:"), 12, 105, 38, 8},
        {-1, ControlKind::GroupBox, QStringLiteral("Administrator (Low Level Access)"), 7, 123, 227, 47, Hidden},
        {1084, ControlKind::Edit, QString(), 51, 134, 170, 13, Hidden},
        {-1, ControlKind::Static, QStringLiteral("User Name"), 12, 136, 38, 8, Hidden},
        {1085, ControlKind::Edit, QString(), 51, 153, 170, 13, Password | Hidden},
        {-1, ControlKind::Static, QStringLiteral("PassWord:"), 12, 155, 38, 8, Hidden},
        {-1, ControlKind::Static, QStringLiteral("Record Erase PassWord:"), 7, 187, 85, 8},
        {1318, ControlKind::Edit, QString(), 93, 185, 141, 13, Password},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 184, 203, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 203, 50, 14},
    }};

CDlgUserAccounts::CDlgUserAccounts(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(UserAccounts174);
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
}

bool CDlgUserAccounts::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    // Must follow the base class call: whatever that puts into the controls then counts as the
    // starting state and not as typing.
    m_shown.markUnchanged();
    return true;
}

void CDlgUserAccounts::DoDataExchange(bool save)
{
    DDX_Password(save, AdminPasswordId, m_strAdminPassword);
    DDX_Password(save, UserPasswordId, m_strUserPassword);
    DDX_Password(save, LowAdminPasswordId, m_strLowAdminPassword);
    DDX_Text(save, AdminNameId, m_strAdminName);
    DDX_Text(save, UserNameId, m_strUserName);
    DDX_Text(save, LowAdminNameId, m_strLowAdminName);
    DDX_Password(save, ErasePasswordId, m_strErasePassword);
}

void CDlgUserAccounts::DDX_Password(bool save, int id, QString &value)
{
    auto *edit = control<QLineEdit>(this, id);
    // Without its edit the caller's field stays as it was.
    if (!edit)
        return;
    if (save) {
        // With a stored hash in value and nothing typed, the hash stays; typing "abc" replaces it
        // with "abc". A password can therefore be replaced here but not emptied.
        if (!edit->text().isEmpty())
            value = edit->text();
    } else {
        edit->clear();
        // A placeholder is not part of text(), so the edit still reads as empty on save.
        edit->setPlaceholderText(value.isEmpty() ? QString() : QStringLiteral("(unchanged)"));
    }
}
