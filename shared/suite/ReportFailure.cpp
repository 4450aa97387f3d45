/*
 * Turns a caught exception into the words the user reads and shows them, so that the same cause is
 * told alike wherever it is met. The Text functions compose, the Report functions show, and both
 * draw the cause from FailureReason; the overloads with RoutineTexts put the calling routine's own
 * line in front. A deleted patient takes a path of its own through PatientWatch when reported.
 * While a OneReadFailureMessage object lives, the read and routine reports share one flag, so that
 * the first failure told silences those after it.
 */
#include "shared/suite/ReportFailure.h"

#include "platform/db/DbError.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"

#include <new>

namespace zshared {

bool IsDatabaseError(const std::exception &error)
{
    return dynamic_cast<const zdb::DbError *>(&error) != nullptr;
}

// Lack of memory arrives in two forms, as the language's own exception or inside a database error.
// An error of the second form also passes IsDatabaseError, so the order in which callers ask
// decides which wording wins.
bool IsOutOfMemory(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return true;
    const auto *db = dynamic_cast<const zdb::DbError *>(&error);
    return db && db->isOutOfMemory();
}

namespace {

// A write refused because its patient was deleted elsewhere has one message
// of its own, told once, whoever reports it.
const PatientRemovedError *removedPatient(const std::exception &error)
{
    return dynamic_cast<const PatientRemovedError *>(&error);
}

} // namespace

// Apart from a removed patient's description, the program's own wordings here are clauses without
// a capital or a full stop: they are put behind a colon by the text functions or made into a
// sentence by WithCause. The branches run from the particular to the general, and the last one
// takes whatever is left.
QString FailureReason(const std::exception &error)
{
    if (const auto *removed = removedPatient(error))
        return removed->description();
    // The program's own words for it, not the library's name of it nor the
    // database's.
    if (IsOutOfMemory(error))
        return QStringLiteral("there is not enough memory for it (closing other programs makes room)");
    // The causes with a wording of their own are asked first; the quoted database answer is what
    // remains when none of them applies.
    if (const auto *db = dynamic_cast<const zdb::DbError *>(&error)) {
        if (db->isLocked())
            return QStringLiteral("another program or workstation is using \"%1\" and kept it locked for longer "
                                  "than %2")
                .arg(db->lockedFile(), db->lockedSeconds() == 1
                                           ? QStringLiteral("1 second")
                                           : QStringLiteral("%1 seconds").arg(db->lockedSeconds()));
        if (db->isNotWritable())
            return db->notWritableReason();
        if (db->isRefusedFile())
            return db->refusedFileReason();
        if (db->isFileFailure())
            return db->fileFailureReason();
        // The description is preferred, and the message stands in when it is empty, so that the
        // quotation marks have something to hold where either text exists.
        const QString said = db->description().isEmpty() ? db->message() : db->description();
        return QStringLiteral("the database answered \"%1\"").arg(said.trimmed());
    }
    // A file the routine needed could not be read: that file, and what its
    // open or read answered.
    if (const auto *read = dynamic_cast<const zos::FileReadError *>(&error))
        return read->cause();
    // Trimmed before the test, so that a text of blanks does not leave empty brackets in the
    // message.
    const QString said = QString::fromLocal8Bit(error.what()).trimmed();
    return said.isEmpty() ? QStringLiteral("the program met an unexpected problem")
                          : QStringLiteral("the program met an unexpected problem (%1)").arg(said);
}

QString NotSavedText(const std::exception &error, const QString &what, const QString &button)
{
    // The description stands alone here, because the advice to press the button again would not
    // fit a patient who is gone.
    if (const auto *removed = removedPatient(error))
        return removed->description();
    return QStringLiteral("%1 could not be saved: %2.\n\nNothing was stored. What you typed is still here: press %3 "
                          "again to store it.")
        .arg(what, FailureReason(error), button);
}

void ReportNotSaved(const std::exception &error, const QString &what, QWidget *parent, const QString &button)
{
    // Asked before any text is made: PatientWatch gets the patient's identifier, which a message
    // text could not carry, and no box is shown from here.
    if (const auto *removed = removedPatient(error)) {
        PatientWatch::Removed(removed->patientId(), parent);
        return;
    }
    zui::messageBox(NotSavedText(error, what, button), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

namespace {
// The number of OneReadFailureMessage objects alive; above 0, a screen or dialog is being opened.
int openingDepth = 0;
// Set by a report at any depth, but it holds messages back only while openingDepth is above 0.
bool readFailureTold = false;
} // namespace

OneReadFailureMessage::OneReadFailureMessage()
{
    // The outermost object alone clears the flag. A dialog opened while its screen is still
    // opening takes the depth from 1 to 2 and keeps what was told, so one cause does not bring a
    // second box.
    if (openingDepth++ == 0)
        readFailureTold = false;
}

OneReadFailureMessage::~OneReadFailureMessage()
{
    // The flag is left as it is: at depth 0 nobody heeds it, and the next outermost object clears
    // it.
    --openingDepth;
}

bool OneReadFailureMessage::Told()
{
    // The depth is asked too, since a failure told outside an opening also sets the flag and would
    // otherwise be reported here.
    return openingDepth > 0 && readFailureTold;
}

QString ChooseThePatientAgain()
{
    return QStringLiteral("Please choose the patient again in a moment; until then nothing on this screen can be "
                          "saved.");
}

QString OpenTheWindowAgain()
{
    return QStringLiteral("Please close this window and open it again in a moment; until then nothing in it can be "
                          "saved.");
}

QString ReadAtTheNextStart()
{
    return QStringLiteral("It is read again when the program is started again.");
}

QString ReadFailureText(const std::exception &error, const QString &what, const QString &readAgain)
{
    // readAgain is a whole sentence set as a paragraph of its own, such as the one from
    // ChooseThePatientAgain; what begins the message and so needs its capital from the caller.
    return QStringLiteral("%1 could not be read: %2.\n\n%3").arg(what, FailureReason(error), readAgain);
}

void ReportReadFailure(const std::exception &error, const QString &what, const QString &readAgain, QWidget *parent)
{
    if (openingDepth > 0 && readFailureTold)
        return;
    // Set before the box is shown, so that a failure reported while the box is still open is
    // already held back.
    readFailureTold = true;
    zui::messageBox(ReadFailureText(error, what, readAgain), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

RoutineTexts::RoutineTexts(QString onDatabaseError, QString onOtherError)
    : m_onDatabaseError(std::move(onDatabaseError))
    , m_onOtherError(std::move(onOtherError))
{
}

// For a routine that says the same whatever went wrong: both kinds get this line.
RoutineTexts::RoutineTexts(const QString &onAnyError)
    : RoutineTexts(onAnyError, onAnyError)
{
}

QString RoutineTexts::lineFor(const std::exception &error) const
{
    // An empty line is allowed and means that the routine adds nothing of its own.
    return IsDatabaseError(error) ? m_onDatabaseError : m_onOtherError;
}

QString WithCause(const QString &line, const QString &cause)
{
    // Besides leaving the line without an empty paragraph, this makes the access to the first
    // character below valid.
    if (cause.isEmpty())
        return line;
    QString told = cause;
    told[0] = told.at(0).toUpper();
    // A cause that is already a sentence keeps its single full stop: "disk full" becomes "Disk
    // full.", and "Disk full." stays as it is.
    if (!told.endsWith(QLatin1Char('.')))
        told += QLatin1Char('.');
    return line.isEmpty() ? told : line + QStringLiteral("\n\n") + told;
}

void ReportFileReadFailure(const std::exception &error, QWidget *parent)
{
    // With no line in front, the reason itself becomes the whole message, with its capital and
    // full stop.
    zui::messageBox(WithCause(QString(), FailureReason(error)), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

QString ProductWebSiteForLink(const QString &dataFolder, QWidget *parent)
{
    // A file that could not be read is told here, and the caller gets an empty address. Other
    // exceptions pass through to the caller.
    try {
        return zset::InstallSettings(dataFolder).productWebSite();
    } catch (const zos::FileReadError &e) {
        ReportFileReadFailure(e, parent);
        return QString();
    }
}

QString WithRoutineLine(const std::exception &error, const RoutineTexts &routine, const QString &message)
{
    const QString line = routine.lineFor(error);
    // Without a line the message stands alone, with no blank lines in front of it.
    return line.isEmpty() ? message : line + QStringLiteral("\n\n") + message;
}

QString NotSavedText(const std::exception &error, const RoutineTexts &routine, const QString &what,
                     const QString &button)
{
    // A patient deleted elsewhere is told in its own words, whichever
    // routine met it.
    if (removedPatient(error))
        return NotSavedText(error, what, button);
    // The result has the routine's line, then what could not be saved and why, then the advice to
    // press the button again.
    return WithRoutineLine(error, routine, NotSavedText(error, what, button));
}

void ReportNotSaved(const std::exception &error, const RoutineTexts &routine, const QString &what, QWidget *parent,
                    const QString &button)
{
    // Taken before the box for the same reason as in the overload without routine texts: the
    // composed text would lose the identifier PatientWatch needs.
    if (const auto *removed = removedPatient(error)) {
        PatientWatch::Removed(removed->patientId(), parent);
        return;
    }
    zui::messageBox(NotSavedText(error, routine, what, button), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

QString ReadFailureText(const std::exception &error, const RoutineTexts &routine, const QString &what,
                        const QString &readAgain)
{
    return WithRoutineLine(error, routine, ReadFailureText(error, what, readAgain));
}

void ReportReadFailure(const std::exception &error, const RoutineTexts &routine, const QString &what,
                       const QString &readAgain, QWidget *parent)
{
    // The same flag as in the other overload and in ReportFailure, so it does not matter which of
    // them spoke first.
    if (openingDepth > 0 && readFailureTold)
        return;
    readFailureTold = true;
    zui::messageBox(ReadFailureText(error, routine, what, readAgain), zui::MbOk | zui::MbIconExclamation, QString(),
                    parent);
}

// Gives one text or none. A database error always yields a text, with the cause alone when the
// routine has no line; for other errors an empty onOtherError means silence, except for a removed
// patient.
QStringList FailureTexts(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                         int area)
{
    if (const auto *removed = removedPatient(error))
        return {removed->description()};
    // The routine's line first, the cause after it, in one text.
    if (const auto *db = dynamic_cast<const zdb::DbError *>(&error)) {
        // The database without memory: the routine's line for database
        // errors, then the lack of memory as every box tells it.
        // So is a file left unopened, whose name the routine's buffer would
        // cut.
        if (db->isOutOfMemory() || db->isRefusedFile())
            return {WithCause(onDatabaseError, FailureReason(error))};
        // A locked or unwritable database is worded by ComErrorText with the caller's area, not by
        // FailureReason, so the two paths can tell the same error differently.
        const QString cause = zdb::ComErrorText(*db, area).trimmed();
        return {onDatabaseError.isEmpty() ? cause : onDatabaseError + QStringLiteral("\n\n") + cause};
    }
    // Stands before the report writer's branch, so a routine without a line for other errors keeps
    // silent about a failed report too.
    if (onOtherError.isEmpty())
        return {};
    // A report writer that passed its failure on untold: its words say
    // what the user can do (close the reader, make room on the disk).
    if (const auto *pdf = dynamic_cast<const zpdf::PdfReportError *>(&error)) {
        // FailureReason has no branch for report errors and would call this an unexpected problem,
        // so it has to be caught before the general return below.
        const QString words = CPdfReport::FailureMessage(*pdf);
        // Nothing to print is no failure of the routine's.
        if (pdf->kind() == zpdf::PdfReportError::NoPages)
            return {words};
        return {onOtherError + QStringLiteral("\n\n") + words};
    }
    return {WithCause(onOtherError, FailureReason(error))};
}

void ReportFailure(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                   int area, QWidget *parent)
{
    // Comes before the test for a failure already told, so a deleted patient is passed on even
    // while a window is opening, and without setting the flag.
    if (const auto *removed = removedPatient(error)) {
        PatientWatch::Removed(removed->patientId(), parent);
        return;
    }
    // While a screen or dialog opens, a failure told already (a read or a
    // routine) stands for those that follow from the same cause.
    if (openingDepth > 0 && readFailureTold)
        return;
    // Composed before the flag is touched: an error that yields no text returns early and does not
    // silence a later one that has something to say.
    const QStringList texts = FailureTexts(error, onDatabaseError, onOtherError, area);
    if (texts.isEmpty())
        return;
    readFailureTold = true;
    for (const QString &text : texts)
        zui::messageBox(text, zui::MbOk, QString(), parent);
}

void ReportNotRead(const QString &what, QWidget *parent)
{
    // The common case of a window filled when it was opened; readWhen is a clause that completes
    // "could not be read when".
    ReportNotRead(what, QStringLiteral("this window was opened"),
                  QStringLiteral("Please close this window and open it again."), parent);
}

void ReportNotRead(const QString &what, const QString &readWhen, const QString &readAgain, QWidget *parent)
{
    // Takes no exception, because it explains a save that was held back on account of an earlier
    // failed read, not a failure happening now.
    zui::messageBox(QStringLiteral("%1 could not be read when %2, so nothing was saved: saving would replace what is "
                                   "stored with what is shown here.\n%3")
                        .arg(what, readWhen, readAgain),
                    zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

} // namespace zshared
