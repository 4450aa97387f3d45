#include "tests/support/StandInOpener.h"

#include "platform/os/ProgramLaunch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace ztest {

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
                QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\n"
                               "while [ -e '%3' ] && [ ! -e '%5' ]; do sleep 0.1; done\n"
                               "tenths=$(( $(cat '%4' 2>/dev/null || echo 0) * 10 ))\n"
                               "while [ $tenths -gt 0 ] && [ ! -e '%5' ]; do sleep 0.1; tenths=$((tenths - 1)); done\n"
                               "[ -e '%5' ] && exit 0\n"
                               "exit \"$(cat '%2' 2>/dev/null || echo 0)\"")
                    .arg(calls, code, linger, delay, stop));
    setExitCode(exitCode);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_previousPath);

    // The desktop's folders: the stand-in's applications only, and the
    // system's MIME types, which tell the kind of a file.
    for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        m_previousXdg.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    QDir dir(m_dir.path());
    QStringList dataDirs{dir.filePath(QStringLiteral("desktop"))};
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    int n = 0;
    for (const QString &share : system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QFileInfo(share + QStringLiteral("/mime")).isDir())
            continue;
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
    setProgramsFor(everyKind());
}

QStringList StandInOpener::everyKind()
{
    return {QStringLiteral("application/octet-stream"), QStringLiteral("x-scheme-handler/http"),
            QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/mailto")};
}

void StandInOpener::setProgramsFor(const QStringList &kinds)
{
    QFile f(m_dir.filePath(QStringLiteral("desktop/applications/zenta-stand-in.desktop")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[Desktop Entry]\nType=Application\nName=Stand-in viewer\nExec=");
    f.write(QFile::encodeName(m_dir.filePath(QLatin1String(zos::DesktopOpener))));
    f.write(" %U\nMimeType=" + kinds.join(QLatin1Char(';')).toUtf8() + (kinds.isEmpty() ? "" : ";") + "\n");
}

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

void StandInOpener::waitForOpeners()
{
    QTest::qWaitFor([] { return zos::runningOpeners() == 0; }, Patience);
}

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

void StandInOpener::setLingering(bool lingering)
{
    QFile f(m_dir.filePath(QStringLiteral("linger")));
    if (lingering)
        f.open(QIODevice::WriteOnly);
    else
        f.remove();
}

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

QList<QUrl> StandInOpener::urls() const
{
    QList<QUrl> out;
    for (const QString &argument : arguments())
        out << (argument.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(argument) : QUrl(argument));
    return out;
}

void StandInOpener::clear()
{
    QFile::remove(m_dir.filePath(QStringLiteral("calls")));
}

} // namespace ztest
