/*
 * Finds the core dump a crashed process left, and has gdb print the backtraces of a core or of a
 * running process. The place of the core is worked out from the kernel's settings as they stand
 * during the search, then looked up on disk. Both backtraces go through one helper, which runs gdb
 * to its end and puts a reason in the text when gdb is missing or too slow.
 */
#include "tests/support/ProgramFaults.h"

#include "tests/support/ProcessActivity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ztest {

namespace {

QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

// gdb in batch mode, its output and its errors; empty without gdb.
QString debugger(const QStringList &arguments)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return QStringLiteral("(no gdb to read the backtrace)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // --nx keeps gdb's start-up files out. -iex runs its command before the program is loaded, so
    // no symbols are asked of a debuginfod server.
    p.start(gdb, QStringList{QStringLiteral("--nx"), QStringLiteral("--batch"), QStringLiteral("-iex"),
                             QStringLiteral("set debuginfod enabled off")}
                     + arguments);
    // The second wait lets the killed gdb end, so that what it had printed until then can still be
    // read.
    if (!waitForEnd(p)) {
        p.kill();
        p.waitForFinished(Patience);
        return QStringLiteral("(gdb took too long)\n") + QString::fromUtf8(p.readAll());
    }
    return QString::fromUtf8(p.readAll());
}

} // namespace

QString findCore(qint64 pid, const QString &folder, QString *where)
{
    const QString pattern = readLine(QStringLiteral("/proc/sys/kernel/core_pattern"));
    if (where)
        *where = QStringLiteral("core pattern \"%1\"").arg(pattern);
    if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('|')))
        return QString();
    // The pattern's specifiers: the process id is known, the rest (the
    // program's or thread's name, the time, the host, the signal) matched
    // by any text.
    QString name;
    // For process 4321, "core.%e.%p" becomes "core.*.4321"; "%%" gives a plain "%".
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 == pattern.size()) {
            name += c;
            continue;
        }
        const QChar field = pattern.at(++i);
        if (field == QLatin1Char('%'))
            name += field;
        else if (field == QLatin1Char('p') || field == QLatin1Char('P'))
            name += QString::number(pid);
        else
            name += QLatin1Char('*');
    }
    // Without a process id in the pattern the kernel appends one when core_uses_pid is 1: "core"
    // becomes "core.4321".
    if (!pattern.contains(QLatin1String("%p")) && !pattern.contains(QLatin1String("%P"))
        && readLine(QStringLiteral("/proc/sys/kernel/core_uses_pid")) == QLatin1String("1"))
        name += QLatin1Char('.') + QString::number(pid);
    // A relative pattern is resolved in the folder the process ran in; an absolute one ignores it.
    const QFileInfo wanted(QDir(folder), name);
    if (where)
        *where += QStringLiteral(", here %1").arg(wanted.filePath());
    const QDir dir = wanted.dir();
    // Sorted newest first, since the wildcards may match several cores.
    const QStringList found = dir.entryList({wanted.fileName()}, QDir::Files, QDir::Time);
    return found.isEmpty() ? QString() : dir.filePath(found.constFirst());
}

QString coreBacktrace(const QString &program, const QString &core)
{
    // The thread that crashed first, then every thread.
    return debugger({QStringLiteral("-ex"), QStringLiteral("bt 60"), QStringLiteral("-ex"),
                     QStringLiteral("thread apply all bt 40"), program, core});
}

QString liveBacktrace(qint64 pid, const QString &corePath)
{
    // gdb holds the process stopped while attached, so backtrace and core show the same moment;
    // detach lets it run on.
    return debugger({QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40"), QStringLiteral("-ex"),
                     QStringLiteral("gcore ") + corePath, QStringLiteral("-ex"), QStringLiteral("detach"),
                     QStringLiteral("--pid"), QString::number(pid)});
}

} // namespace ztest
