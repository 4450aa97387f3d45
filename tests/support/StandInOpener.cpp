#include "tests/support/StandInOpener.h"

#include "platform/os/ProgramLaunch.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

namespace ztest {

StandInOpener::StandInOpener(int exitCode)
    : m_previousPath(qgetenv("PATH"))
{
    const QString calls = m_dir.filePath(QStringLiteral("calls"));
    const QString code = m_dir.filePath(QStringLiteral("exit-code"));
    const QString linger = m_dir.filePath(QStringLiteral("linger"));
    writeScript(m_dir.filePath(QLatin1String(zos::DesktopOpener)),
                QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\n"
                               "while [ -e '%3' ]; do sleep 0.1; done\n"
                               "exit \"$(cat '%2' 2>/dev/null || echo 0)\"")
                    .arg(calls, code, linger));
    setExitCode(exitCode);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_previousPath);
}

StandInOpener::~StandInOpener()
{
    setLingering(false);
    qputenv("PATH", m_previousPath);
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
