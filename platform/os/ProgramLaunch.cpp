#include "platform/os/ProgramLaunch.h"

#include "platform/os/DesktopApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zos {

bool startProgram(const QString &program, const QString &workingFolder)
{
    return startProgram(program, {}, workingFolder);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return startProgram(program, arguments, workingFolder, nullptr);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, int *errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        if (errorNumber)
            *errorNumber = info.exists() ? EACCES : ENOENT;
        return false;
    }
    if (QProcess::startDetached(info.absoluteFilePath(), arguments, workingFolder))
        return true;
    if (errorNumber) {
        // The start tells no error number: what it needs first (a pipe to
        // learn that the program runs, then a process) is tried again.
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            *errorNumber = errno;
        } else {
            ::close(pipe[0]);
            ::close(pipe[1]);
            *errorNumber = ENOEXEC;
        }
    }
    return false;
}

static bool isAddress(const QString &target)
{
    // A scheme of two letters or more: "C:\..." is a path, "https:" is not.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

// The opener's one argument: an absolute path for a file (so it can never
// be taken for an option), the address as it stands otherwise. Empty when
// there is nothing to open.
QString documentFile(const QString &target, const QString &workingFolder)
{
    if (target.trimmed().isEmpty() || isAddress(target))
        return {};
    QString path = target;
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        path = url.toLocalFile();
    const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    return QFileInfo(base.filePath(path)).absoluteFilePath();
}

static QString openerArgument(const QString &target, const QString &workingFolder)
{
    if (target.trimmed().isEmpty())
        return {};
    if (isAddress(target))
        return QUrl(target, QUrl::StrictMode).toString(QUrl::FullyEncoded);
    const QString file = documentFile(target, workingFolder);
    return QFileInfo::exists(file) ? file : QString();
}

namespace {
std::atomic<int> busyOpeners{0};
} // namespace

bool shellOpen(const QString &target, const QString &workingFolder, const OpenFailed &failed, const QObject *context)
{
    const auto fail = [&failed] {
        if (failed)
            failed();
        return false;
    };
    const QString argument = openerArgument(target, workingFolder);
    if (argument.isEmpty())
        return fail();
    // No program for its kind: the opener would only find that out after
    // trying everything it knows, which takes seconds.
    if (!desktopHasProgramFor(documentKinds(argument)))
        return fail();
    auto *opener = new QProcess;
    opener->setProgram(QLatin1String(DesktopOpener));
    opener->setArguments({argument});
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        opener->setWorkingDirectory(workingFolder);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start();
    if (!opener->waitForStarted()) {
        delete opener;
        return fail();
    }
    // It answers when it is done: 0 handed over; 1 to 4 bad call, missing
    // file, no program for it, the program failed. One that shows the
    // document itself runs until the viewer is closed.
    ++busyOpeners;
    QObject::connect(opener, &QObject::destroyed, [] { --busyOpeners; });
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    if (failed) {
        const QPointer<const QObject> guard(context);
        const bool guarded = context != nullptr;
        QObject::connect(opener, &QProcess::finished, opener,
                         [failed, guard, guarded](int code, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit && code == 0)
                                 return;
                             if (guarded && !guard)
                                 return;
                             failed();
                         });
    }
    return true;
}

bool shellOpen(const QString &target, const QString &workingFolder)
{
    return shellOpen(target, workingFolder, OpenFailed());
}

int runningOpeners()
{
    return busyOpeners;
}

} // namespace zos
