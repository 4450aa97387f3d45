#pragma once

#include "bench/support/BenchTiming.h"

#include <QList>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtGlobal>

// A benchmark's long piece of work done by a process of its own (this
// program started again in a child mode), so that its peak memory is the
// work's own high-water mark (VmHWM), not the benchmark's.
namespace zbench {

// What the child tells of its work.
struct ChildFigures
{
    double ms = 0;        // the work's time
    double peakMiB = 0;   // the child's peak (VmHWM) after it
    double beforeMiB = 0; // what the child held before the work (each benchmark says which figure)
    double bytes = 0;     // of the file it wrote (0: none)
    qint64 count = 0;     // what it made: letters, labels, lines, addresses, rows
};

// In the child: prints the figures as its last line (the peak read now).
void printChildFigures(double ms, qint64 beforeKiB, qint64 bytes, qint64 count);

// Runs this program with the arguments as a child (its environment, when
// given, in place of this one's) and reads its figures; waits as long as a
// long document takes on a busy machine, and stops the benchmark when the
// child fails or tells nothing.
ChildFigures runFigureChild(const QStringList &arguments, const QProcessEnvironment &environment = {});

// The figures besides the time one child told over the rounds.
struct ChildSamples
{
    Sample peakMiB;
    Sample beforeMiB;
    Sample megabytes; // of the file it wrote
    qint64 count = 0; // as the last round told it
};

// Children run interleaved, round by round (interleave): times holds their
// times, children their other figures, both in the order given.
struct ChildRounds
{
    Interleaved times;
    QList<ChildSamples> children;

    const ChildSamples &operator[](qsizetype i) const { return children.at(i); }
};

// Each child is this program with its arguments (runFigureChild).
ChildRounds interleaveChildren(int roundCount, const QList<QStringList> &arguments,
                               const QProcessEnvironment &environment = {});

} // namespace zbench
