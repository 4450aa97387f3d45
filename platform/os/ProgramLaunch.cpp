#include "platform/os/ProgramLaunch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zos {

bool startProgram(const QString &program, const QString &workingFolder)
{
    return startProgram(program, {}, workingFolder);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), arguments, workingFolder);
}

bool runProgramAndWait(const QString &program, const QString &workingFolder)
{
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(info.absoluteFilePath(), {});
    if (!p.waitForStarted())
        return false;
    p.waitForFinished(-1);
    return true;
}

static bool isAddress(const QString &target)
{
    // A scheme of two letters or more: "C:\..." is a path, "https:" is not.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

bool shellOpen(const QString &target, const QString &workingFolder)
{
    if (target.trimmed().isEmpty())
        return false;
    QUrl url;
    if (isAddress(target)) {
        url = QUrl(target, QUrl::StrictMode);
    } else {
        const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
        const QFileInfo file(base.filePath(target));
        if (!file.exists())
            return false;
        if (file.isFile() && file.isExecutable())
            return QProcess::startDetached(file.absoluteFilePath(), {}, base.absolutePath());
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    if (QDesktopServices::openUrl(url))
        return true;
    // Without a desktop session of its own the platform may have no opener;
    // the desktop's command-line one still knows the user's choices.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
}

} // namespace zos
