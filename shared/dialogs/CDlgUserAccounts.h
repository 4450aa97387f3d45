#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

#include "platform/ui/ShownState.h"

// Shows and edits the stored logins: the administrator, the user, a hidden
// low-level administrator and the record-erase password. The dialog checks
// and stores nothing: the caller fills the fields, runs DoModal and reads
// them back after OK.
//
// Passwords are never shown. Each password edit opens empty (marked
// "(unchanged)" when the caller's field holds something, e.g. the stored
// hash); on Save an edit left empty keeps the field as the caller set it,
// and a typed password replaces it. So a caller that stores only hashes
// puts the stored hash in and sees on return whether a new password came.
class CDlgUserAccounts : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 174,
        AdminNameId = 1080,
        AdminPasswordId = 1081,
        UserNameId = 1082,
        UserPasswordId = 1083,
        LowAdminNameId = 1084,
        LowAdminPasswordId = 1085,
        ErasePasswordId = 1318,
    };

    explicit CDlgUserAccounts(QWidget *parent = nullptr);

    QString m_strAdminPassword;
    QString m_strUserPassword;
    QString m_strLowAdminPassword;
    QString m_strAdminName;
    QString m_strUserName;
    QString m_strLowAdminName;
    QString m_strErasePassword;

protected:
    void DoDataExchange(bool save) override;
    // The fields shown are where the user starts from.
    bool OnInitDialog() override;

private:
    // What the dialog shows against what it opened with: Save, Cancel,
    // Escape, the close box and the program's close ask by it.
    zui::ShownState m_shown{this};
    void DDX_Password(bool save, int id, QString &value);
};
