#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zos {

// Why a program could not be started: the system's error number of the call
// that failed, as that call answered it, and what it was called on. Nothing
// is guessed from a later look: a program that is there is never said to be
// missing because the pipe or the process its start needs could not be had.
struct StartFailure
{
    enum class Step {
        None,
        // The pipe or the process the start needs (the account's limits of
        // open files or of processes, memory): no file is at fault.
        Process,
        // The working folder could not be entered.
        Folder,
        // The program itself: ENOENT missing, EACCES not to be run by this
        // account (or a folder), ENOEXEC no program, ...
        Program,
    };
    Step step = Step::None;
    int error = 0;
    QString program;
    QString folder;
};

// The cause of a failed start in the office's words, naming the file it
// concerns, without a full stop, a small letter first where it does not
// begin with a name: "there are too many open files for this account",
// "there is no program \"/opt/zenta/bin/Zenta\"".
QString startFailureCause(const StartFailure &failure);

// Starts a program without waiting for it, with the given working folder
// and no argument: its own session, no child of this program (it runs on
// when this program ends), the signals this program ignores or catches at
// their defaults. False when it could not be started (missing, not a
// program, no right to run it, a limit of the account).
bool startProgram(const QString &program, const QString &workingFolder);
// The same with arguments, each passed to the program as it stands (blanks
// and quotes inside an argument need no quoting).
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder);
// The same, *errorNumber receiving the error number of the call that failed
// (0 where it was started): ENOENT for a program that is not there, EACCES
// for one that may not be run, ENOEXEC for a file that is no program, the
// account's limit of open files (EMFILE) or of processes (EAGAIN) where the
// pipe or the process could not be made.
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, int *errorNumber);
// The same, *failure telling which step failed and why.
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                  StartFailure *failure);
// The same in the folder held open as workingFolderFd (entered through the
// descriptor, never looked up again by its name).
bool startProgram(const QString &program, const QStringList &arguments, int workingFolderFd, StartFailure *failure);

// The desktop's opener of documents and addresses, found in PATH.
inline constexpr const char *DesktopOpener = "xdg-open";

// The file a target of shellOpen names (a path, relative to dataFolder, or
// a "file:" address), as an absolute path; empty for another address.
QString documentFile(const QString &target, const QString &dataFolder);

// Why shellOpen did not open a document, a page or an address.
struct OpenFailure
{
    enum class Cause {
        // Nothing on the desktop opens it: no opener, no program for its
        // kind, or the opener answered that it could not open it (the
        // words of the caller's own message fit).
        NoViewer,
        // The document is not there (nothing to open: an empty target, a
        // file that is missing or was removed meanwhile).
        Missing,
        // What stands at the document's name in the data folder is no file
        // of it (a link, a second name, a FIFO, a folder): never followed,
        // never waited on; words names it and its cure.
        Refused,
        // A step failed for another cause (the document could not be read,
        // its copy not written, the opener not started): words tells the
        // file and the cause as the failing call answered.
        Failed,
    };
    Cause cause = Cause::NoViewer;
    // The document's path, where the target is a file.
    QString file;
    // The system's error number of the call that failed (0 where none did).
    int error = 0;
    // For Refused and Failed: what happened, in the office's words, without
    // a full stop, a small letter first where it does not begin with a name.
    QString words;
};

// What shellOpen calls when the document could not be opened.
using OpenFailed = std::function<void(const OpenFailure &)>;

// Opens a document, a page or an address the way the desktop's "open"
// does: web and mail addresses in the user's browser or mail program, a
// file (a path, relative ones taken in dataFolder, or a "file:" address)
// with the program the desktop chooses for its kind.
// A file is never handed over by its own name, which another member of the
// office may replace at any moment (a link to a file only this account may
// read, a FIFO that would hold the viewer): it is read as the data folder's
// files are read (zos::openChosenFile: a file in the data folder, dataFolder
// or the current folder where empty, the guarded way, refused when it is
// no file of it; a file the user chose elsewhere as the user's own), and
// the desktop gets a private copy of what was read, under the document's
// own name (which the viewer shows, and which tells its kind with its
// first bytes), in this account's runtime folder (zos::runtimeFolder),
// where nobody else may change it; read-only, so that an editor saves
// elsewhere. The copies of a program are kept while it runs (one of a name
// at a time: the same document handed over again replaces its copy, which
// a viewer that watches it shows anew) and removed by a later hand-over of
// any of the account's programs once that program has ended, or with the
// session's runtime folder at its log-out.
// The target is only ever handed to the desktop's opener as a document: it
// is never run as a program, even when it has the execute right (as every
// file of a share mounted from Windows has).
// Never waits for the opener: an opener may take seconds to find that no
// viewer takes the document, and the window must answer meanwhile.
// failed is called once for a document that could not be opened, whenever
// that is known: before shellOpen returns (false) for an empty target, a
// missing or refused file, one that could not be read or copied, no opener
// or one that could not be started, a kind no program of the desktop
// opens; later, from the event loop, when the opener reports failure (a
// viewer that would not start). A later call is dropped once context (when
// given) is gone.
bool shellOpen(const QString &target, const QString &dataFolder, const OpenFailed &failed,
               const QObject *context = nullptr);
// The same where nobody is told of a failure.
bool shellOpen(const QString &target, const QString &dataFolder = QString());
// The openers shellOpen started that have not ended yet (those showing the
// document themselves until the viewer is closed among them). An opener
// still at work when the program ends is left to its work: neither ended
// nor waited for.
int runningOpeners();

} // namespace zos
