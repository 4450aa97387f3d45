#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

// The confirmation that guards every destructive command: the caller's
// warning, "Are you sure ?" and a masked password edit. The dialog checks
// nothing: on OK the caller compares m_strPassword with the record-erase
// password.
class CDlgPassword : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 160, MessageId = 1281, QuestionId = 1006, PasswordId = 1079 };

    explicit CDlgPassword(QWidget *parent = nullptr);

    QString m_strPassword;
    QString m_strMessage;

protected:
    void DoDataExchange(bool save) override;
};
