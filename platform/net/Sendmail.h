#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    };

    explicit Sendmail(const QString &program);

    static QStringList arguments();

    // NotFound or NotExecutable when the program cannot be used; else
    // HandedOver (nothing is run).
    Outcome availability() const;

    // Runs the program and waits for it, keeping the calling thread's events
    // going (windows repaint meanwhile).
    Outcome send(const QByteArray &message, int timeoutMs = 120000);

    int exitCode() const { return m_exitCode; }
    // What the program wrote on its error output.
    QString errorOutput() const { return m_errorOutput; }

private:
    QString m_program;
    int m_exitCode = -1;
    QString m_errorOutput;
};

} // namespace znet
