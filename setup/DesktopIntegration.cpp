#include "setup/InstallationFiles.h"

#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ReplaceFile.h"
#include "platform/os/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zsetup {

namespace {

const char ProfileMimeType[] = "application/x-zenta-profile";
const char EntryName[] = "zenta-profile.desktop";
const char MimePackageName[] = "zenta-profile.xml";
const char MimeCacheName[] = "mimeinfo.cache";
const char MimeCacheHeader[] = "[MIME Cache]";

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

// The program an entry's Exec line starts (execArgument read back): empty
// when the entry has no Exec line.
QString execProgram(const QByteArray &entry)
{
    QString value;
    bool found = false;
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec=")) {
            value = QString::fromUtf8(line.mid(5)).trimmed();
            found = true;
            break;
        }
    }
    if (!found)
        return QString();
    // The entry's text escapes first, then the Exec line's own quoting.
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            text += next == QLatin1Char('s')   ? QChar(QLatin1Char(' '))
                    : next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                    : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                    : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                               : next;
        } else {
            text += c;
        }
    }
    QString program;
    if (text.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
            if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
                ++i;
            program += text.at(i);
        }
    } else {
        program = text.section(QLatin1Char(' '), 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A file as it stands before anything is written: what it holds and its
// mode, or nothing there. A link is read as the file it leads to (the
// folders are the account's own, or the system's that only root writes);
// a FIFO, a device or a folder in the file's place is never waited on.
struct Found
{
    bool there = false;
    QByteArray content;
    mode_t mode = 0;
};
bool readIfThere(const QString &path, Found *found, QString *failure)
{
    *found = Found();
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        *failure = zos::fileReadCause(path, errno);
        return false;
    }
    struct stat st
    {};
    int code = 0;
    if (::fstat(fd, &st) != 0)
        code = errno;
    else if (S_ISDIR(st.st_mode))
        code = EISDIR;
    else if (!S_ISREG(st.st_mode))
        code = EINVAL;
    char buffer[65536];
    while (code == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            code = errno;
        if (got <= 0)
            break;
        found->content.append(buffer, got);
    }
    ::close(fd);
    if (code != 0) {
        *found = Found();
        *failure = zos::fileReadCause(path, code);
        return false;
    }
    found->there = true;
    found->mode = st.st_mode & 07777;
    return true;
}

// Makes the folder and those above it that are missing: for every account
// readable by all (0755, whatever root's mask), else the account's own
// alone, as the desktop's rules make its data folders (0700).
bool makeFolder(const QString &folder, bool everyAccount, QString *failure)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    for (QString at = clean; !QFileInfo::exists(at) && at != QLatin1String("/"); at = QFileInfo(at).absolutePath())
        missing.prepend(at);
    const mode_t mode = everyAccount ? 0755 : 0700;
    for (const QString &part : std::as_const(missing)) {
        const QByteArray native = QFile::encodeName(part);
        if (::mkdir(native.constData(), mode) != 0 && errno != EEXIST) {
            *failure = zos::folderWriteCause(part, errno);
            return false;
        }
        if (everyAccount)
            ::chmod(native.constData(), mode);
    }
    return true;
}

// Puts content in the place of the file at path: written whole beside it
// and synced, then renamed into place, so that a full disk, a limit or a
// kill leaves the file as it was. The file keeps the mode it had (it is
// the account's own, not the office's); one every account reads gets
// 0644, whatever root's mask.
bool replaceWhole(const QString &path, const QByteArray &content, const Found &before, bool everyAccount,
                  QString *failure)
{
    const int mode = everyAccount ? 0644 : before.there ? int(before.mode) : -1;
    const auto write = [&content, mode](int fd, const QByteArray &) {
        int code = mode >= 0 && ::fchmod(fd, mode_t(mode)) != 0 ? errno : 0;
        if (code == 0)
            code = zos::writeAllSynced(fd, content);
        if (::close(fd) != 0 && code == 0)
            code = errno;
        return code;
    };
    return zos::replaceFile(path, write, failure);
}

// Why a program could not be started: the descriptors its pipes need
// (Qt's own words then name something else), or Qt's words.
QString startCause(const QString &qtWords)
{
    int code = 0;
    std::vector<int> held;
    for (int i = 0; i < 4 && code == 0; ++i) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            code = errno;
        } else {
            held.push_back(ends[0]);
            held.push_back(ends[1]);
        }
    }
    for (const int fd : held)
        ::close(fd);
    if (code != EMFILE && code != ENFILE)
        return qtWords;
    QString words = zos::systemErrorText(code);
    if (!words.isEmpty())
        words[0] = words.at(0).toLower();
    return QStringLiteral("it could not be started: %1").arg(words);
}

// A desktop tool that brings a cache up to date; not installed is not a
// failure of its own.
struct ToolRun
{
    bool installed = false;
    bool ok = false;
    QString failure;
};
ToolRun runTool(const QString &program, const QString &folder, bool everyAccount)
{
    ToolRun run;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return run;
    run.installed = true;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    // The caches of every account's folder are every account's to read,
    // whatever root's mask.
    if (everyAccount)
        p.setChildProcessModifier([] { ::umask(022); });
    p.start(path, {folder});
    // As long as it takes: it only reads and writes the folder named.
    const bool started = p.waitForStarted(-1);
    const bool ended = started && p.waitForFinished(-1);
    run.ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!run.ok) {
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        const QString how = !started ? startCause(p.errorString())
                            : !ended ? p.errorString()
                            : p.exitStatus() != QProcess::NormalExit
                                ? QStringLiteral("it ended abnormally")
                                : QStringLiteral("it ended with status %1").arg(p.exitCode());
        run.failure = QStringLiteral("%1 could not bring %2 up to date (%3%4)")
                          .arg(program, quoted(folder), how,
                               said.isEmpty() ? QString() : QStringLiteral(": ") + said.simplified());
    }
    return run;
}

// The desktop's MIME cache of the folder with our type's line first in its
// section, naming our entry before the other programs' that take the type;
// every other byte (the other programs' lines, blank lines, a missing last
// line break) as it was. Empty when the cache already says so.
QByteArray withOurLine(const QByteArray &cache, const QByteArray &entryName)
{
    const QByteArray key = QByteArray(ProfileMimeType) + '=';
    QList<QByteArray> lines = cache.isEmpty() ? QList<QByteArray>() : cache.split('\n');
    const auto bare = [](const QByteArray &line) { return line.endsWith('\r') ? line.chopped(1) : line; };
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        if (bare(lines.at(i)) == MimeCacheHeader)
            header = i;
    }
    QList<QByteArray> others;
    for (qsizetype i = header + 1; i < lines.size();) {
        const QByteArray line = bare(lines.at(i));
        if (line.startsWith('['))
            break;
        if (!line.startsWith(key)) {
            ++i;
            continue;
        }
        for (const QByteArray &name : line.mid(key.size()).split(';'))
            if (!name.isEmpty() && name != entryName && !others.contains(name))
                others << name;
        lines.removeAt(i);
    }
    QByteArray ours = key + entryName + ';';
    for (const QByteArray &name : std::as_const(others))
        ours += name + ';';
    if (header < 0) {
        // No section of the desktop's yet (a new cache): ours comes first.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        lines.prepend(ours);
        lines.prepend(MimeCacheHeader);
        lines.append(QByteArray());
    } else {
        lines.insert(header + 1, ours);
    }
    const QByteArray result = lines.join('\n');
    return result == cache ? QByteArray() : result;
}

} // namespace

DesktopPlace desktopPlace()
{
    DesktopPlace place;
    if (::geteuid() != 0) {
        place.dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return place;
    }
    // Root sets the suite up for the office: every account's desktop looks
    // in the system's data folders. /usr/local/share is the one of the
    // computer's own administrator; a list without it (another system's, or
    // a test's) names its first.
    place.everyAccount = true;
    const QString local = QStringLiteral("/usr/local/share");
    QStringList folders;
    for (const QString &folder : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    }
    place.dataFolder = folders.isEmpty() || folders.contains(local) ? local : folders.constFirst();
    return place;
}

DesktopIntegration installDesktopIntegration(const QString &zentaProgram, const DesktopPlace &place)
{
    DesktopIntegration result;
    const QDir data(place.dataFolder);
    const QString program = QFileInfo(zentaProgram).absoluteFilePath();
    const QString packages = data.filePath(QStringLiteral("mime/packages"));
    const QString applications = data.filePath(QStringLiteral("applications"));
    const QString packagePath = QDir(packages).filePath(QLatin1String(MimePackageName));
    const QString entryPath = QDir(applications).filePath(QLatin1String(EntryName));
    const QString cachePath = QDir(applications).filePath(QLatin1String(MimeCacheName));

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
                             "Exec="
                             + execArgument(program).toUtf8()
                             + " %f\n"
                               "MimeType="
                             + QByteArray(ProfileMimeType)
                             + ";\n"
                               "NoDisplay=true\n"
                               "Terminal=false\n";

    // Everything is read before anything is written: a file that cannot be
    // read (the account's limit of open files, its rights) stops the step
    // with every file as it was.
    const bool cacheTool = !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty();
    Found package, installed, cache;
    if ((!cacheTool && !readIfThere(cachePath, &cache, &result.failure))
        || !readIfThere(packagePath, &package, &result.failure) || !readIfThere(entryPath, &installed, &result.failure))
        return result;

    // Cut files of an earlier run that was killed while it wrote these.
    const auto sweep = [](const QString &folder, const QString &name) {
        const zos::NoFollowFolder held = zos::NoFollowFolder::open(folder, QString());
        zos::removeCutTemporaryFiles(held, [&name](const QString &file) {
            return file.startsWith(QLatin1Char('.') + name + QLatin1String(zos::TemporaryNameMarker));
        });
    };
    if (!makeFolder(packages, place.everyAccount, &result.failure)
        || !makeFolder(applications, place.everyAccount, &result.failure))
        return result;
    sweep(packages, QLatin1String(MimePackageName));
    sweep(applications, QLatin1String(EntryName));
    sweep(applications, QLatin1String(MimeCacheName));

    // What is already there as it should be stays as it is.
    const bool entryChanged = !installed.there || installed.content != entry;
    if ((!package.there || package.content != mime)
        && !replaceWhole(packagePath, mime, package, place.everyAccount, &result.failure))
        return result;
    if (entryChanged && !replaceWhole(entryPath, entry, installed, place.everyAccount, &result.failure))
        return result;
    const QString before = installed.there ? execProgram(installed.content) : QString();
    if (!before.isEmpty() && before != program)
        result.told << QStringLiteral("%1 opened profile files with %2, of another installation: they open with %3 "
                                      "now")
                           .arg(entryPath, before, program);

    // The desktop reads its caches, not the files themselves.
    const ToolRun types = runTool(QStringLiteral("update-mime-database"), data.filePath(QStringLiteral("mime")),
                                  place.everyAccount);
    if (!types.installed)
        result.told << QStringLiteral("update-mime-database is not installed (package shared-mime-info): the desktop "
                                      "knows profile files by their type once it is, and the set-up has run again");
    else if (!types.ok) {
        result.failure = types.failure;
        return result;
    }
    if (cacheTool) {
        const ToolRun programs = runTool(QStringLiteral("update-desktop-database"), applications, place.everyAccount);
        if (!programs.ok) {
            result.failure = programs.failure;
            return result;
        }
    } else {
        // Without the desktop's own tool our line of the folder's MIME
        // cache (which the desktop reads to find the program for a type)
        // is written here; the lines of the other programs stay.
        const QByteArray changed = withOurLine(cache.content, EntryName);
        if (!changed.isEmpty() && !replaceWhole(cachePath, changed, cache, place.everyAccount, &result.failure))
            return result;
    }
    result.told.prepend(
        QStringLiteral("profile files (.zta) open from the desktop of %1 with %2: %3, and their type "
                       "in %4")
            .arg(place.everyAccount ? QStringLiteral("every account of this computer") : zos::userName(::getuid()),
                 program, entryPath, packagePath));
    return result;
}

} // namespace zsetup
