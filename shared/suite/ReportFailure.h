#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class QWidget;

namespace zshared {

// The one way a routine of the suite tells the user that it failed: a
// database error first shows its text (zdb::ComErrorText) in a box of its
// own, then the routine's message for database errors; any other failure
// shows the routine's message for other failures. An empty message shows
// no box. The routine decides itself whether it passes the failure on:
//
//   } catch (const std::exception &e) {
//       zshared::ReportFailure(e, "Error in Save routine", "Unhandle exceptions - in Save routine -");
//       throw;
//   }
//
// area: the size of each line of the error text (1000 in the modules, 100
// in the console).
void ReportFailure(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                   int area = 1000, QWidget *parent = nullptr);

// The same message for both kinds of failure (after the error text of a
// database error).
inline void ReportFailure(const std::exception &error, const QString &message)
{
    ReportFailure(error, message, message);
}

// The texts ReportFailure shows, in order, for a routine that hands them on
// (a worker thread that may not show a box itself).
QStringList FailureTexts(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                         int area = 1000);

// A screen that writes back whole what it read (a table rewritten from its
// grid, a row from its fields) never writes over what it could not read: an
// empty grid there stands for a table it never saw, not for an office that
// emptied it. Its save tells the user so with this box and writes nothing.
// what: the data in the user's words ("The code lists").
void ReportNotRead(const QString &what, QWidget *parent = nullptr);
// The same for data a screen reads when it is chosen, not when the window
// opens (a patient's record): readWhen says when it was read ("the patient
// was chosen"), readAgain what reads it again ("Please choose the patient
// again.").
void ReportNotRead(const QString &what, const QString &readWhen, const QString &readAgain,
                   QWidget *parent = nullptr);

// True when the failure is one of the data layer's.
bool IsDatabaseError(const std::exception &error);

// Why a routine failed, in the user's words, without a full stop: another
// program or workstation holding the database, a database file or folder
// this account may not write (and what the administrator does about it), or
// what the database or the program said.
QString FailureReason(const std::exception &error);

// A save that failed and wrote nothing, told in one box by a window that
// stays open with everything typed, so that the same button stores it
// once the cause has gone: what was not saved, why, that nothing was
// stored and which button to press again. A window that closes with a
// failed save loses what was typed; this one never does.
// what: the data in the user's words ("The appointment"); button: the
// button that saves ("Save", "OK").
QString NotSavedText(const std::exception &error, const QString &what, const QString &button = QStringLiteral("Save"));
void ReportNotSaved(const std::exception &error, const QString &what, QWidget *parent = nullptr,
                    const QString &button = QStringLiteral("Save"));

// A read that failed, told in one box in plain words: what could not be
// read, why, and what the user can do (readAgain: "Please choose the
// patient again."). A screen opened with several reads that all fail (the
// database held by another workstation) tells it once: see
// OneReadFailureMessage.
QString ReadFailureText(const std::exception &error, const QString &what, const QString &readAgain);
// The two ways to read again: choose the patient again (a screen bound to
// a patient), or open the window again.
QString ChooseThePatientAgain();
QString OpenTheWindowAgain();
// A list a screen reads once: it stays empty until the program starts again.
QString ReadAtTheNextStart();
void ReportReadFailure(const std::exception &error, const QString &what, const QString &readAgain,
                       QWidget *parent = nullptr);

// While one lives (the opening of a screen or dialog, a change of patient),
// only the first ReportReadFailure is shown: the reads that follow fail for
// the same reason, and one box says it.
class OneReadFailureMessage
{
public:
    OneReadFailureMessage();
    ~OneReadFailureMessage();
    OneReadFailureMessage(const OneReadFailureMessage &) = delete;
    OneReadFailureMessage &operator=(const OneReadFailureMessage &) = delete;
    // Whether a read failure was reported since the outermost one began
    // (false while none lives): the callers' own messages about the same
    // failure then stay away too.
    static bool Told();
};

} // namespace zshared
