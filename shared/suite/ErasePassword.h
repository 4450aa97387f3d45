#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace zshared {

// The record-erase password ("Password10" of the main database's one
// Configuration row), stored salted and hashed. Every deletion of a record
// asks for it: the user types it into the password dialog and the typed
// text is compared with the stored hash, exactly (case and blanks count).
// An empty stored value matches nothing, so an installation without an
// erase password lets nobody delete.
class ErasePassword
{
public:
    ErasePassword() = default;
    explicit ErasePassword(const QString &storedHash) : m_stored(storedHash) {}

    // The stored value (the hash; empty when none is set).
    QString stored() const { return m_stored; }
    void setStored(const QString &storedHash) { m_stored = storedHash; }
    bool isSet() const { return !m_stored.isEmpty(); }
    // True when typed is the record-erase password.
    bool Matches(const QString &typed) const;

    // Reads "Password10" of the Configuration row in the data folder's main
    // database, for a program that checks against the value stored at the
    // moment of asking. A database error shows its text and is passed on;
    // any other failure shows "** Unhandled Exception in GetPassword ***"
    // and is passed on.
    static ErasePassword Read(const QString &dataFolder);

private:
    QString m_stored;
};

// What the question before an erase came to.
enum class EraseAnswer {
    Confirmed,  // the right password: the caller erases
    Cancelled,  // the user gave up
    Refused,    // a wrong password ("Need a proper password to proceed." was shown)
    NotChecked, // the password could not be checked (no memory for it; told)
};

// How a wrong password is met.
enum class WrongErasePassword {
    EndsTheQuestion,   // the message, then the question ends (the main program's forms)
    AsksAgain,         // the message, and the dialog stays open for another try
};

// The question before a record is erased: a beep, then the password dialog
// with the caller's warning, "Are you sure ?" and an empty password; the
// typed password is compared with password. Cancel erases nothing. A
// password that could not be checked (PasswordNotCheckedText) is neither
// right nor wrong: it is told, and nothing is erased (AsksAgain: the dialog
// stays open for another try).
// prompt: the words above the password box, when the program has its own.
EraseAnswer AskErasePassword(QWidget *parent, const QString &warning, const ErasePassword &password,
                             WrongErasePassword wrong = WrongErasePassword::EndsTheQuestion,
                             const QString &prompt = QString());

// The message a wrong erase password gets.
QString WrongErasePasswordText();

// The message of a password (a log-in's, the record-erase one) that could
// not be checked because the hash found no memory for its work: what was
// typed is neither right nor wrong, and another try may work.
QString PasswordNotCheckedText(const std::exception &error);
void ReportPasswordNotChecked(const std::exception &error, QWidget *parent = nullptr);

} // namespace zshared
