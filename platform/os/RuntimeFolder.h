#pragma once

#include <QByteArray>
#include <QString>

namespace zos {

// The folder of this desktop user's session where the programs keep what
// lives only while they run: the shared block and the single-instance
// sockets. It is $XDG_RUNTIME_DIR/zenta when the session has a runtime
// folder, otherwise a private folder of the account's home,
// ~/.zenta-runtime/<computer> (one for each computer that shares the home;
// never the temporary folder, where any other account could make the name
// first). Another XDG_RUNTIME_DIR (as a test gives each run) means another
// set of blocks and instances. Made with owner-only rights when missing;
// empty when it cannot be made or is not this user's alone, or when the
// folder holding it is not (the session's runtime folder must be this
// user's, closed to everyone else; the home must be the account's and
// writable by it alone), and then problem (when given) says so in plain
// words: which folder, why, and the cure.
QString runtimeFolder(QString *problem = nullptr);

// Why a file or folder of the runtime folder (path) could not be made or
// written, for the cause the system gave (errorNumber), and what to do
// before startAgain ("start the console again"): the disk that holds it
// full (make room there), the account's share of it used up, the account's
// limits, a disk that can only be read (zos::fileWriteCause). A line for the
// cause and one for the cure, ended by a full stop:
//   the disk that holds "/run/user/1000/zenta/Zenta.instance.lock" is full.
//   Make room on that disk (or ask your administrator to), then start the
//   console again.
QString runtimeFileProblem(const QString &path, int errorNumber, const QString &startAgain);

// A folder of that name in the runtime folder that only this user may
// enter or write (made when missing); empty when it cannot be made or
// someone else could change it.
QString privateRuntimeFolder(const QString &name);

// Qt's making of a GUI application object looks into the session's runtime
// folder (for the file that tells a sandbox). Where the session has none
// (XDG_RUNTIME_DIR not set: a log-in through su, ssh or a text console that
// made no session), Qt makes a folder of its own in the temporary folder
// (runtime-<account>), leaves it there for good and warns of it at every
// start. Held over that making, this gives Qt an empty folder of the
// program's own for the look (made in the temporary folder under a new name
// no one else could take first, this account's alone) and takes it away
// again once the application object stands, XDG_RUNTIME_DIR unset as it
// was: the suite's own runtime folder (above) and the programs started from
// here see the session as it is. Where the session has a runtime folder it
// does nothing.
//
//     zos::RuntimeFolderForQt forQt;
//     QApplication app(argc, argv);
//     forQt.done();
class RuntimeFolderForQt
{
public:
    RuntimeFolderForQt();
    ~RuntimeFolderForQt();
    void done();
    // The one held now taken away: for a program that ends in the middle
    // of the making (Qt's fatal message), where no destructor runs.
    static void doneNow();

    RuntimeFolderForQt(const RuntimeFolderForQt &) = delete;
    RuntimeFolderForQt &operator=(const RuntimeFolderForQt &) = delete;

private:
    QByteArray m_folder;
};

} // namespace zos
