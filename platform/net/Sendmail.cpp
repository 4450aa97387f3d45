#include "platform/net/Sendmail.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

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

namespace {

// Stops the program and everything it started: a sendmail that is a script
// around the real mail program (or a mail program that forks) must not go on
// to deliver a message its sender gave up.
void stopProgram(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 0 || ::kill(-pid_t(pid), SIGKILL) != 0)
        process.kill();
    process.waitForFinished(5000);
}

} // namespace

Sendmail::Outcome Sendmail::send(const QByteArray &message, int timeoutMs)
{
    m_exitCode = -1;
    m_errorOutput.clear();
    m_cancelled = false;
    if (const Outcome usable = availability(); usable != HandedOver)
        return usable;

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Its own process group, so a stop reaches whatever it starts.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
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
    m_running = &process;
    m_loop = &loop;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    m_running = nullptr;
    m_loop = nullptr;
    timer.stop();

    if ((m_cancelled || timedOut) && process.state() != QProcess::NotRunning) {
        stopProgram(process);
        m_errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
        return m_cancelled ? Cancelled : TimedOut;
    }
    m_cancelled = false;
    m_errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::CrashExit)
        return Crashed;
    m_exitCode = process.exitCode();
    return m_exitCode == 0 ? HandedOver : Refused;
}

void Sendmail::cancel()
{
    if (!m_running || m_running->state() == QProcess::NotRunning)
        return;
    m_cancelled = true;
    m_loop->quit();
}

} // namespace znet
