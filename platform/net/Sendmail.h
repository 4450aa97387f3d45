#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QEventLoop;
class QProcess;

namespace znet {

// Hands a finished message to the workstation's mail system the way Unix
// programs do: the sendmail program (of whatever mail transfer agent is
// installed: Postfix, Exim, msmtp, ...) reads it on its standard input and
// takes the recipients from its header ("sendmail -t -i").
class Sendmail
{
public:
    enum Outcome {
        HandedOver,     // the mail system took the message (exit code 0)
        NotFound,       // no program at the path
        NotExecutable,  // the path is no program that can be started
        Refused,        // the program ended with another exit code
        Crashed,
        TimedOut,       // no answer in time; the program was stopped
        Cancelled,      // stopped on the user's word before it finished
    };

    explicit Sendmail(const QString &program);

    static QStringList arguments();

    // NotFound or NotExecutable when the program cannot be used; else
    // HandedOver (nothing is run).
    Outcome availability() const;

    // Runs the program and waits for it, keeping the calling thread's events
    // going: windows repaint, timers fire and the user's input is taken, so
    // the caller keeps its own windows from starting a second send (a modal
    // popup). On time-out or cancel the program and whatever it started are
    // stopped, so a message not handed over yet is not sent.
    Outcome send(const QByteArray &message, int timeoutMs = 120000);
    // Called while send() waits (from an event it handles): stops the
    // program; send() returns Cancelled. A program that has already ended
    // keeps its own outcome; outside a send nothing happens.
    void cancel();
    bool isSending() const { return m_running != nullptr; }

    int exitCode() const { return m_exitCode; }
    // What the program wrote on its error output.
    QString errorOutput() const { return m_errorOutput; }

private:
    QString m_program;
    int m_exitCode = -1;
    QString m_errorOutput;
    QProcess *m_running = nullptr;
    QEventLoop *m_loop = nullptr;
    bool m_cancelled = false;
};

} // namespace znet
