/*
 * Runs a piece of work in a second process of this same program and carries its figures back over
 * standard output. The child prints one marked line, the parent waits for its end and parses that
 * line, and the interleaved form repeats this round by round and sorts the figures into samples.
 * The order of the numbers in the line is a contract between printChildFigures and runFigureChild.
 */
#include "bench/support/BenchChild.h"

#include "bench/support/BenchMemory.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

namespace zbench {

void printChildFigures(double ms, qint64 beforeKiB, qint64 bytes, qint64 count)
{
    // The leading line break puts the marker at the start of a line even after output that ended
    // without one.
    std::printf("\nfigures %.2f %lld %lld %lld %lld\n", ms, static_cast<long long>(peakKiB()),
                static_cast<long long>(beforeKiB), static_cast<long long>(bytes), static_cast<long long>(count));
    std::fflush(stdout);
}

ChildFigures runFigureChild(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // Bounded, long enough for 200,000 letters held in memory on a busy machine.
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("the child %s did not finish", qPrintable(arguments.join(QLatin1Char(' '))));
    // The last marked line wins: "figures 12.50 204800 102400 5000000 1000" gives 12.5 ms, a peak
    // of 200 MiB, 100 MiB before, 5,000,000 bytes and a count of 1,000.
    QList<QByteArray> parts;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("figures "))
            parts = line.trimmed().split(' ');
    if (parts.size() != 6)
        qFatal("the child %s told no figures", qPrintable(arguments.join(QLatin1Char(' '))));
    return {parts.at(1).toDouble(), parts.at(2).toDouble() / 1024.0, parts.at(3).toDouble() / 1024.0,
            parts.at(4).toDouble(), parts.at(5).toLongLong()};
}

ChildRounds interleaveChildren(int roundCount, const QList<QStringList> &arguments,
                               const QProcessEnvironment &environment)
{
    ChildRounds out;
    out.children.resize(arguments.size());
    QList<std::function<double()>> works;
    for (qsizetype k = 0; k < arguments.size(); ++k)
        works << [&, k] {
            const ChildFigures f = runFigureChild(arguments.at(k), environment);
            ChildSamples &child = out.children[k];
            child.peakMiB.add(f.peakMiB);
            child.beforeMiB.add(f.beforeMiB);
            child.megabytes.add(f.bytes / 1e6);
            child.count = f.count;
            // The child's own time, so starting the process is not in it.
            return f.ms;
        };
    out.times = interleave(roundCount, works);
    return out;
}

} // namespace zbench
