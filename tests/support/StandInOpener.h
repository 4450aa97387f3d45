#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace ztest {

// Takes the place of the desktop's opener ("xdg-open") for this test and
// the programs it starts: a script first in PATH that records the argument
// of each call and answers with the exit code it is given (0: opened; 3: no
// program for the document, as the real one says). Restores PATH when
// destroyed.
class StandInOpener
{
public:
    explicit StandInOpener(int exitCode = 0);
    ~StandInOpener();
    StandInOpener(const StandInOpener &) = delete;
    StandInOpener &operator=(const StandInOpener &) = delete;

    void setExitCode(int code);
    // While lingering, a call does not end (as an opener that shows the
    // document itself until the viewer is closed).
    void setLingering(bool lingering);

    // The argument of every call so far, in order.
    QStringList arguments() const;
    // The same as addresses: paths as "file:" addresses.
    QList<QUrl> urls() const;
    void clear();

private:
    QTemporaryDir m_dir;
    QByteArray m_previousPath;
};

} // namespace ztest
