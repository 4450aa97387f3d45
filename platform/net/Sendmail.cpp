#include "platform/net/Sendmail.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace znet {

Sendmail::Sendmail(const QString &program) : m_program(program)
{
}

QStringList Sendmail::arguments()
{
    // -t: recipients from To, Cc and Bcc (Bcc taken out of what is sent);
    // -i: a line holding a single dot is text, not the end of the message.
    return {QStringLiteral("-t"), QStringLiteral("-i")};
}

Sendmail::Outcome Sendmail::availability() const
{
    const QFileInfo info(m_program);
    if (m_program.isEmpty() || !info.exists())
        return NotFound;
    if (!info.isFile() || !info.isExecutable())
        return NotExecutable;
    return HandedOver;
}

Sendmail::Outcome Sendmail::send(const QByteArray &message, int timeoutMs)
{
    m_exitCode = -1;
    m_errorOutput.clear();
    if (const Outcome usable = availability(); usable != HandedOver)
        return usable;

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    process.start(m_program, arguments());
    if (!process.waitForStarted(10000))
        return NotExecutable;
    process.write(message);
    process.closeWriteChannel();
    timer.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        m_errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
        return TimedOut;
    }
    m_errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::CrashExit)
        return Crashed;
    m_exitCode = process.exitCode();
    return m_exitCode == 0 ? HandedOver : Refused;
}

} // namespace znet
