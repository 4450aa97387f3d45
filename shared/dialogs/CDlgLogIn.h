#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

// Asks for a user name and a password. The dialog checks nothing: the
// caller sets the message (and may set the two texts), runs DoModal and,
// on OK, checks the login. The texts stay between two runs.
//
// Unattended runs: when the environment variable ZENTA_LOGIN is set, each
// showing takes its next line ("user:password", split at the first ':'),
// types it into the two edits and presses Log In as a person would; when no
// line is left the dialog ends with Cancel.
class CDlgLogIn : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 173, MessageId = 1319, UserNameId = 1078, PasswordId = 1079 };

    explicit CDlgLogIn(QWidget *parent = nullptr);

    QString m_strPassword;
    QString m_strUserName;
    QString m_strMessage;

protected:
    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    void logInUnattended();
};
