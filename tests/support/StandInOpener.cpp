/*
 * Puts a shell script first in PATH and a made-up desktop in the XDG variables, so that a request
 * to open a document ends in this object's temporary folder. Test and script share only small
 * files there: the setters write or remove "exit-code", "linger" and "delay", which the script
 * reads while it runs, and the script adds to "calls" and "calls.N", which the readers turn into
 * arguments, bytes, documents or addresses. The destructor ends the scripts still running before
 * it puts the environment back.
 */
#include "tests/support/StandInOpener.h"

#include "platform/os/DesktopDocument.h"
#include "platform/os/ProgramLaunch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/resource.h>

namespace ztest {

namespace {

// The account's limit of open files as far as it may raise it.
QString wholeLimitOfOpenFiles()
{
    struct rlimit files
    {};
    // The hard limit is read, not the soft one: a soft limit lowered by a test is inherited by the
    // script, which may raise it again up to the hard one.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_max == RLIM_INFINITY)
        return QStringLiteral("unlimited");
    return QString::number(files.rlim_max);
}

} // namespace

StandInOpener::StandInOpener(int exitCode)
    : m_previousPath(qgetenv("PATH"))
{
    const QString calls = m_dir.filePath(QStringLiteral("calls"));
    const QString code = m_dir.filePath(QStringLiteral("exit-code"));
    const QString linger = m_dir.filePath(QStringLiteral("linger"));
    const QString delay = m_dir.filePath(QStringLiteral("delay"));
    const QString stop = m_dir.filePath(QStringLiteral("stop"));
    // Stopped (the test is over): it ends at once, as having opened.
    writeScript(m_dir.filePath(QLatin1String(zos::DesktopOpener)),
                // Each call's line, and the bytes of the file it was handed
                // beside it, one call at a time (under the account's whole
                // limit of open files, which a test may have lowered for the
                // program that called it).
                QStringLiteral("ulimit -n %6\n"
                               "{ flock 9; : >> '%1'; n=$(( $(wc -l < '%1') + 1 ))\n"
                               "  if [ -f \"$1\" ]; then cat -- \"$1\" > '%1'.$n; fi\n"
                               "  printf '%s\\n' \"$*\" >> '%1'; } 9>> '%1.lock'\n"
                               "while [ -e '%3' ] && [ ! -e '%5' ]; do sleep 0.1; done\n"
                               "tenths=$(( $(cat '%4' 2>/dev/null || echo 0) * 10 ))\n"
                               "while [ $tenths -gt 0 ] && [ ! -e '%5' ]; do sleep 0.1; tenths=$((tenths - 1)); done\n"
                               "[ -e '%5' ] && exit 0\n"
                               "exit \"$(cat '%2' 2>/dev/null || echo 0)\"")
                    .arg(calls, code, linger, delay, stop)
                    .arg(wholeLimitOfOpenFiles()));
    setExitCode(exitCode);
    // The old PATH stays behind the folder because the script itself needs cat, wc, flock and
    // sleep from it.
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_previousPath);

    // The desktop's folders: the stand-in's applications only, and the
    // system's MIME types, which tell the kind of a file.
    for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        m_previousXdg.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    QDir dir(m_dir.path());
    QStringList dataDirs{dir.filePath(QStringLiteral("desktop"))};
    // Read before XDG_DATA_DIRS is replaced below; the default serves only where the variable is
    // not set.
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    int n = 0;
    for (const QString &share : system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QFileInfo(share + QStringLiteral("/mime")).isDir())
            continue;
        // Each folder taken over holds a link to "mime" and nothing else, which keeps the system's
        // applications out of sight. If only the second of two shares has MIME types, that one
        // becomes "system-0", as n counts just those taken.
        const QString own = dir.filePath(QStringLiteral("system-%1").arg(n++));
        dir.mkpath(own);
        QFile::link(share + QStringLiteral("/mime"), own + QStringLiteral("/mime"));
        dataDirs << own;
    }
    dir.mkpath(QStringLiteral("desktop/applications"));
    dir.mkpath(QStringLiteral("home"));
    dir.mkpath(QStringLiteral("config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs.join(QLatin1Char(':'))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    // Comes after the mkpath calls, since opening the entry for writing does not make its folder.
    setProgramsFor(everyKind());
}

QStringList StandInOpener::everyKind()
{
    return {QStringLiteral("application/octet-stream"), QStringLiteral("x-scheme-handler/http"),
            QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/mailto")};
}

// Replaces the whole desktop entry, so the kinds of an earlier call are gone. Two kinds a and b
// give "MimeType=a;b;", and an empty list gives "MimeType=" with no semicolon.
void StandInOpener::setProgramsFor(const QStringList &kinds)
{
    QFile f(m_dir.filePath(QStringLiteral("desktop/applications/zenta-stand-in.desktop")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=");
    f.write(QFile::encodeName(m_dir.filePath(QLatin1String(zos::DesktopOpener))));
    f.write(" %U\nMimeType=" + kinds.join(QLatin1Char(';')).toUtf8() + (kinds.isEmpty() ? "" : ";") + "\n");
}

// The script reads the delay once, after any lingering, and counts it down in tenths: 2 seconds
// are 20 sleeps of 0.1. A change made later does not reach a call already counting.
void StandInOpener::setAnswerDelay(int seconds)
{
    QFile f(m_dir.filePath(QStringLiteral("delay")));
    if (seconds <= 0) {
        f.remove();
        return;
    }
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QByteArray::number(seconds));
}

// Returns after Patience even if openers still run, and does not tell which of the two happened.
void StandInOpener::waitForOpeners()
{
    QTest::qWaitFor([] { return zos::runningOpeners() == 0; }, Patience);
}

// The stop file must be there before the wait, or a lingering or delayed call could outlast it.
// The folder is removed only after this body, as m_dir is a member, so the scripts still find
// their files meanwhile.
StandInOpener::~StandInOpener()
{
    // Openers still at work end now, as having opened: none reports a
    // failure into a later test, where nobody answers its message.
    QFile stop(m_dir.filePath(QStringLiteral("stop")));
    stop.open(QIODevice::WriteOnly);
    stop.close();
    setLingering(false);
    waitForOpeners();
    qputenv("PATH", m_previousPath);
    for (const auto &[name, value] : m_previousXdg) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void StandInOpener::setExitCode(int code)
{
    QFile f(m_dir.filePath(QStringLiteral("exit-code")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QByteArray::number(code));
}

// Only the file's existence counts. The script looks for it every 0.1 seconds, so removing it lets
// waiting calls go on to their delay and exit code.
void StandInOpener::setLingering(bool lingering)
{
    QFile f(m_dir.filePath(QStringLiteral("linger")));
    if (lingering)
        f.open(QIODevice::WriteOnly);
    else
        f.remove();
}

// Does not wait while lingering is on, as those calls would not end; a call just started may then
// be absent from the list. No "calls" file means no call yet.
QStringList StandInOpener::arguments() const
{
    if (!QFile::exists(m_dir.filePath(QStringLiteral("linger"))))
        waitForOpeners();
    QFile f(m_dir.filePath(QStringLiteral("calls")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    out.removeLast();    // after the last line's end
    return out;
}

// Entry i belongs to argument i: a call without a copy adds an empty array rather than being
// skipped.
QList<QByteArray> StandInOpener::handedBytes() const
{
    const qsizetype calls = arguments().size();
    QList<QByteArray> out;
    for (qsizetype n = 1; n <= calls; ++n) {
        QFile f(m_dir.filePath(QStringLiteral("calls.%1").arg(n)));
        out << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return out;
}

QStringList StandInOpener::documents(const QStringList &originals) const
{
    const QStringList handed = arguments();
    const QList<QByteArray> bytes = handedBytes();
    const QString copies = QDir::cleanPath(zos::desktopCopiesFolder()) + QLatin1Char('/');
    QStringList out;
    for (qsizetype i = 0; i < handed.size(); ++i) {
        const QString &argument = handed.at(i);
        QString told = argument;
        const QString name = QFileInfo(argument).fileName();
        // Written again after this call where a later call has the name.
        bool later = false;
        for (qsizetype j = i + 1; j < handed.size(); ++j)
            later = later || QFileInfo(handed.at(j)).fileName() == name;
        // The slash at the end of copies keeps a sibling folder whose name merely begins the same
        // from matching.
        if (argument.startsWith(copies)) {
            for (const QString &original : originals) {
                QFile file(original);
                // With "a.pdf" handed over twice, the first call matches by name alone and the
                // second must also match in bytes. The first original that fits wins; if none
                // does, the argument stays.
                if (QFileInfo(original).fileName() == name
                    && (later || (file.open(QIODevice::ReadOnly) && file.readAll() == bytes.value(i)))) {
                    told = original;
                    break;
                }
            }
        }
        out << told;
    }
    return out;
}

// A path goes through fromLocalFile because QUrl would parse it, taking a "#" in a file name for
// the start of a fragment.
QList<QUrl> StandInOpener::urls() const
{
    QList<QUrl> out;
    for (const QString &argument : arguments())
        out << (argument.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(argument) : QUrl(argument));
    return out;
}

QString StandInOpener::program() const
{
    return m_dir.filePath(QLatin1String(zos::DesktopOpener));
}

// The calls are counted before "calls" is removed, as the count names the copies to delete.
// Numbering then starts at 1 again, while exit code, delay and lingering stay as set.
void StandInOpener::clear()
{
    const qsizetype calls = arguments().size();
    QFile::remove(m_dir.filePath(QStringLiteral("calls")));
    for (qsizetype n = 1; n <= calls; ++n)
        QFile::remove(m_dir.filePath(QStringLiteral("calls.%1").arg(n)));
}

} // namespace ztest
