#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <functional>

// The timing the benchmarks share. Every figure is the median of several
// rounds with its spread (the lowest and highest round), and a figure and
// its baseline are measured interleaved, round by round, so both meet the
// same load of a machine shared with other work; the load average is given
// beside them. A ratio is the median of the rounds' own ratios.
namespace zbench {

// The middle value (the upper of the two middle ones for an even count); 0 for none.
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The values of one figure, one per round.
struct Sample
{
    QList<double> values;

    void add(double value) { values << value; }
    bool isEmpty() const { return values.isEmpty(); }
    double median() const { return zbench::median(values); }
    double low() const { return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double high() const { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }
    // "12.3 ms (11.9-13.0)": the median and the spread of the rounds.
    QString text(const QString &unit = QStringLiteral("ms"), int decimals = 1) const
    {
        const QString u = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
        return QStringLiteral("%1%2 (%3-%4)")
            .arg(median(), 0, 'f', decimals)
            .arg(u)
            .arg(low(), 0, 'f', decimals)
            .arg(high(), 0, 'f', decimals);
    }
};

// The rounds' own ratios of two samples taken in the same rounds.
inline Sample ratios(const Sample &measured, const Sample &baseline)
{
    Sample out;
    for (qsizetype i = 0; i < std::min(measured.values.size(), baseline.values.size()); ++i)
        if (baseline.values.at(i) > 0)
            out.add(measured.values.at(i) / baseline.values.at(i));
    return out;
}

// The rounds' own differences of two samples taken in the same rounds: what
// a figure takes beyond its baseline, where the baseline is too small a
// time for a ratio to say anything (a few milliseconds a click shows).
inline Sample differences(const Sample &measured, const Sample &baseline)
{
    Sample out;
    for (qsizetype i = 0; i < std::min(measured.values.size(), baseline.values.size()); ++i)
        out.add(measured.values.at(i) - baseline.values.at(i));
    return out;
}

// The machine's load average over the last minute; -1 when unknown.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

// Milliseconds that work takes.
inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The sizes a benchmark runs at: the positive numbers of the environment
// variable, a comma between them, or of fallback when it is not set.
inline QList<int> sizes(const char *variable, const QString &fallback)
{
    QList<int> out;
    const QString given = qEnvironmentVariable(variable, fallback);
    for (const QString &part : given.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.trimmed().toInt() > 0)
            out << part.trimmed().toInt();
    return out;
}

// ZENTA_BENCH_ROUNDS, or fallback when not set.
inline int rounds(int fallback = 5)
{
    const int given = qEnvironmentVariableIntValue("ZENTA_BENCH_ROUNDS");
    return given > 0 ? given : fallback;
}

// The samples of works measured interleaved: each round runs every work
// once, beginning with another one each round (so none always runs first,
// on a colder cache), and notes the load average.
struct Interleaved
{
    QList<Sample> samples; // one per work, in the order given
    Sample load;           // the load average at each round

    const Sample &operator[](qsizetype i) const { return samples.at(i); }
    Sample ratio(qsizetype measured, qsizetype baseline) const
    {
        return ratios(samples.at(measured), samples.at(baseline));
    }
};

// Each work gives the milliseconds it measured (timeMs around the part
// that counts).
inline Interleaved interleave(int roundCount, const QList<std::function<double()>> &works)
{
    Interleaved out;
    out.samples.resize(works.size());
    for (int r = 0; r < roundCount; ++r) {
        out.load.add(loadAverage());
        for (qsizetype k = 0; k < works.size(); ++k) {
            const qsizetype w = (k + r) % works.size();
            out.samples[w].add(works.at(w)());
        }
    }
    return out;
}

// "load average 5.2 (4.8-6.1)": the load average over the rounds. Times and
// their ratios hold only while every process that runs has a processor of
// its own: interleaving gives a figure and its baseline the same load only
// when the load is steady, and other work comes in bursts that fall into
// one and not the other. Past the machine's processors the text says so,
// unless the figures are no times (peak memory does not move with the load).
inline QString loadText(const Sample &load, bool times = true)
{
    QString text = QStringLiteral("load average %1").arg(load.text(QString(), 1));
    const int processors = QThread::idealThreadCount();
    if (times && load.high() > processors)
        text += QStringLiteral(", above the %1 processors: times and their ratios do not hold").arg(processors);
    return text;
}

} // namespace zbench
