#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class QWidget;

namespace zshared {

// The one way a routine of the suite tells the user that it failed: one
// box whose first line is the routine's message (the one for database
// errors or the one for any other failure), the line the office and its
// support know the failure by, and the cause after it: a database error's
// text (zdb::ComErrorText), a report writer's failure in the writer's words
// (CPdfReport::FailureMessage, for a writer built to pass it on untold), or
// what the program met. An empty message shows a database error's text
// alone and nothing for any other failure.
// The routine decides itself whether it passes the failure on; a caller
// that gets it adds no box of its own. While a OneReadFailureMessage lives
// it counts as the one failure told, as a ReportReadFailure does:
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

// The same message for both kinds of failure.
inline void ReportFailure(const std::exception &error, const QString &message)
{
    ReportFailure(error, message, message);
}

// The text ReportFailure shows (none or one), for a routine that hands it
// on (a worker thread that may not show a box itself).
QStringList FailureTexts(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                         int area = 1000);

// A routine's own messages, the lines the office and its support know its
// failures by: one for a database error and one for any other failure
// (the same text for both when the routine has one). A failed read or save
// told in plain words (ReportReadFailure, ReportNotSaved) puts the line for
// its failure first and the plain words after it.
class RoutineTexts
{
public:
    RoutineTexts() = default;
    RoutineTexts(QString onDatabaseError, QString onOtherError);
    explicit RoutineTexts(const QString &onAnyError);

    // The line for this failure; empty when the routine has none for it.
    QString lineFor(const std::exception &error) const;

private:
    QString m_onDatabaseError;
    QString m_onOtherError;
};

// A failure told as every box of the suite tells it: the line the office
// and its support know it by, then, after a blank line, the cause in plain
// words (a cause as FailureReason and zos::fileWriteCause give it, begun
// with a capital here and ended with a full stop). The line alone when
// there is no cause.
QString WithCause(const QString &line, const QString &cause);

// message with the routine's line for error before it (message alone when
// there is no line).
QString WithRoutineLine(const std::exception &error, const RoutineTexts &routine, const QString &message);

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

// True when the failure is a lack of memory, wherever the run met it: in
// the program's own work (std::bad_alloc) or in the data layer's (SQLite or
// its driver without memory). Every box of the suite tells both in the same
// words, never in the data layer's numbered text.
bool IsOutOfMemory(const std::exception &error);

// Why a routine failed, in the user's words, without a full stop: another
// program or workstation holding the database, a database file or folder
// this account may not write (and what the administrator does about it), a
// lack of memory, or what the database or the program said.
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
// The same, the routine's line first.
QString NotSavedText(const std::exception &error, const RoutineTexts &routine, const QString &what,
                     const QString &button = QStringLiteral("Save"));
void ReportNotSaved(const std::exception &error, const RoutineTexts &routine, const QString &what,
                    QWidget *parent = nullptr, const QString &button = QStringLiteral("Save"));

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
// The same, the routine's line first.
QString ReadFailureText(const std::exception &error, const RoutineTexts &routine, const QString &what,
                        const QString &readAgain);
void ReportReadFailure(const std::exception &error, const RoutineTexts &routine, const QString &what,
                       const QString &readAgain, QWidget *parent = nullptr);

// A file the step needed could not be read (zos::FileReadError): one box
// that names the file and the cause, and nothing else of the step.
void ReportFileReadFailure(const std::exception &error, QWidget *parent = nullptr);

// The office's web site (Zenta.ini, Web/ProductWebSite) for an About box's
// link; empty, told in one box, when the settings could not be read: the
// box then links to no page, never to the default in the office's place.
QString ProductWebSiteForLink(const QString &dataFolder, QWidget *parent = nullptr);

// While one lives (the opening of a screen or dialog, a change of patient),
// only the first ReportReadFailure or ReportFailure is shown: the reads
// that follow fail for the same reason, and one box says it.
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
