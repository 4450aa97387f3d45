#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace ztest {

// Takes the place of the desktop's opener ("xdg-open") for this test and
// the programs it starts: a script first in PATH that records the argument
// of each call and answers with the exit code it is given (0: opened; 3: no
// program for the document, as the real one says), after a delay when told.
// The desktop it stands in for knows one program, for the kinds given
// (every file and web and mail addresses unless told otherwise): its
// applications folder is the only one the XDG variables name (the system's
// MIME types stay). Restores PATH and those variables when destroyed.
class StandInOpener
{
public:
    explicit StandInOpener(int exitCode = 0);
    ~StandInOpener();
    StandInOpener(const StandInOpener &) = delete;
    StandInOpener &operator=(const StandInOpener &) = delete;

    void setExitCode(int code);
    // The opener answers only after this many seconds.
    void setAnswerDelay(int seconds);
    // The kinds (MIME types, "x-scheme-handler/https") the desktop has a
    // program for; none: an office without any viewer.
    void setProgramsFor(const QStringList &kinds);
    static QStringList everyKind();
    // While lingering, a call does not end (as an opener that shows the
    // document itself until the viewer is closed).
    void setLingering(bool lingering);

    // The argument of every call so far, in order.
    QStringList arguments() const;
    // The same as addresses: paths as "file:" addresses.
    QList<QUrl> urls() const;
    // The bytes of the file each call was handed, as the call found them
    // (empty for an address or a file it could not read).
    QList<QByteArray> handedBytes() const;
    // The arguments, where a private copy the program handed over in place
    // of a document (zos::shellOpen: in this account's folder of copies,
    // under the document's name) is told as the document of originals it
    // is a copy of: the same name, and the bytes the document has now
    // (those of a document written again after the call, as a report
    // printed twice, are not compared for the earlier call). Anything else
    // stays as it was handed: a document handed by its own name is no copy.
    QStringList documents(const QStringList &originals) const;
    void clear();
    // The stand-in's own script (the program its processes run).
    QString program() const;

    // Waits (a while at most) until the openers this process started have
    // ended, so that arguments() holds their calls.
    static void waitForOpeners();

private:
    QTemporaryDir m_dir;
    QByteArray m_previousPath;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_previousXdg;
};

} // namespace ztest
