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

} // namespace zshared
