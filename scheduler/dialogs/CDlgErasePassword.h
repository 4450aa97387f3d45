#pragma once

#include <QString>

class QWidget;

// The scheduler's question before a patient record is erased: the caller's
// warning, "Are you sure ?" and the record-erase password, checked against
// the stored one at the moment of asking (the suite's password dialog and
// helper). A wrong password is told and the dialog stays open for another
// try. When the stored password cannot be read, the failure is told and
// nothing may be erased.
class CDlgErasePassword
{
public:
    enum { IDD = 160 };

    CDlgErasePassword(const QString &dataFolder, QWidget *parent = nullptr);

    // IDOK (1): the right password was typed; IDCANCEL (2): the user gave
    // up, or the password could not be read.
    int DoModal();

    QString m_strMessage;

private:
    QString m_dataFolder;
    QWidget *m_pParent;
};
