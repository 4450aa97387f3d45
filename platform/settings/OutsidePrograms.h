#pragma once

#include <QString>

namespace zset {

// A program the suite runs, as the installation names it. Only the
// administrator's settings (AdminSettings) name one; a program the data
// folder's Zenta.ini still names (where installations once kept them) is
// never run, whoever clicks: every office account may change that file.
struct OutsideProgram
{
    // What runs: the administrator's setting (a relative one in the folder
    // of that file), else the default; empty: none.
    QString path;
    // A program the data folder's Zenta.ini names, different from the
    // default, while the administrator names none: it is not run, and the
    // user is told so (notRunMessage).
    QString notRun;
    // The setting's key ("CreditCard/Program") and the administrator's file.
    QString key;
    QString adminFile;
    // The administrator's file is there but passed over (others may change
    // it or its folder: AdminSettings::passedOverText), and it names a
    // program under key: that program is not run either, and the user is
    // told why (passedOverMessage).
    bool namedInPassedOver = false;
    // The administrator's file counts and could not be read: why, the file
    // named. Nothing runs, neither what it may name nor the default in its
    // place, and the user is told (notReadMessage).
    QString notRead;

    QString notRunMessage() const;
    QString notReadMessage() const;
    // The administrator's file passed over, why, and its program not run.
    QString passedOverMessage() const;
    // Why the administrator's file is passed over, with consequence (see
    // AdminSettings::passedOverText); empty while it is read or missing.
    QString passedOverText(const QString &consequence) const;
};

// The credit-card program (console button, cash invoice).
OutsideProgram creditCardProgram(const QString &dataFolder);
// The report program that prints profiles and staged reports; by default
// none (the desktop's PDF viewer shows them).
OutsideProgram reportProgram(const QString &dataFolder);
// The mail system's sendmail program every e-mail is handed to.
OutsideProgram sendmailProgram(const QString &dataFolder);

} // namespace zset
