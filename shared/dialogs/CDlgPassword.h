#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

#include <functional>
#include <optional>

// The confirmation that guards every destructive command: the caller's
// warning, "Are you sure ?" and a masked password edit. Without a check the
// dialog checks nothing: on OK the caller compares m_strPassword with the
// record-erase password (zshared::AskErasePassword does both). With one, OK
// passes only a password the check accepts; another is told "Need a proper
// password to proceed." and the dialog stays open. A check that gives no
// answer (it could not check, and told why) keeps the dialog open too.
class CDlgPassword : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 160, MessageId = 1281, QuestionId = 1006, PasswordId = 1079, PromptId = 1282 };

    explicit CDlgPassword(QWidget *parent = nullptr);

    void SetCheck(std::function<std::optional<bool>(const QString &typed)> check) { m_check = std::move(check); }
    // The words above the password box ("Enter password " unless set).
    void SetPrompt(const QString &prompt);

    QString m_strPassword;
    QString m_strMessage;

    void accept() override;

protected:
    void DoDataExchange(bool save) override;

private:
    std::function<std::optional<bool>(const QString &)> m_check;
};
