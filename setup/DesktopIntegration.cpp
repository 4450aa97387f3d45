#include "setup/InstallationFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace zsetup {

namespace {

const char ProfileMimeType[] = "application/x-zenta-profile";

// One argument of a desktop entry's Exec line, quoted where the desktop's
// rules ask for it, then escaped as the entry's text values are.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool quote = false;
    for (const QChar c : arg)
        quote = quote || reserved.contains(c);
    if (quote) {
        QString quoted;
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        arg = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// True when the program was found and ran.
bool runIfInstalled(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(path, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Without the desktop's own tool, our line of the folder's MIME cache
// (which the desktop reads to find the program for a type) is written here;
// the lines of the other programs in the folder stay.
bool addToMimeInfoCache(const QString &applications, const QString &entryName)
{
    const QString path = QDir(applications).filePath(QStringLiteral("mimeinfo.cache"));
    const QString ours = QLatin1String(ProfileMimeType) + QLatin1Char('=');
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    in.close();
    lines.removeIf([&ours](const QString &line) { return line.startsWith(ours); });
    if (!lines.contains(QStringLiteral("[MIME Cache]")))
        lines.prepend(QStringLiteral("[MIME Cache]"));
    lines.insert(lines.indexOf(QStringLiteral("[MIME Cache]")) + 1, ours + entryName + QLatin1Char(';'));
    return writeText(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace

bool installDesktopIntegration(const QString &zentaProgram, const QString &dataHome)
{
    const QDir home(dataHome);
    const QByteArray mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + QByteArray(ProfileMimeType) + "\">\n"
        "    <comment>Zenta patient profile</comment>\n"
        "    <glob pattern=\"*.zta\"/>\n"
        "    <magic priority=\"50\">\n"
        "      <match type=\"string\" offset=\"0\" value=\"Zenta Profile\"/>\n"
        "    </magic>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // Exec names the program where it is installed; a file opened from the
    // desktop reaches the running suite's main program as its argument.
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Zenta\n"
                             "Comment=Add a patient from a Zenta profile\n"
                             "Exec=" + execArgument(QFileInfo(zentaProgram).absoluteFilePath()).toUtf8() + " %f\n"
                             "MimeType=" + QByteArray(ProfileMimeType) + ";\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n";
    const bool written = writeText(home.filePath(QStringLiteral("mime/packages/zenta-profile.xml")), mime)
                         && writeText(home.filePath(QStringLiteral("applications/zenta-profile.desktop")), entry);
    if (!written)
        return false;
    // The desktop reads its caches, not the files themselves.
    runIfInstalled(QStringLiteral("update-mime-database"), {home.filePath(QStringLiteral("mime"))});
    const QString applications = home.filePath(QStringLiteral("applications"));
    if (!runIfInstalled(QStringLiteral("update-desktop-database"), {applications}))
        return addToMimeInfoCache(applications, QStringLiteral("zenta-profile.desktop"));
    return true;
}

} // namespace zsetup
