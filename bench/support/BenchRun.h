#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How a long benchmark runs: its parts one after the other, each for as
// long as its sizes, its rounds and the machine's load make it (no limit of
// a test function: a benchmark of every start on offices up to 200,000
// patients runs for many minutes on a busy machine, and each wait in it
// has its own bound after which it stops with the reason), and every
// program it started ended when it ends, however it ends.
namespace zbench {

// The environment variable that marks the programs a benchmark started,
// and those they started in turn: its value names the benchmark's run.
inline constexpr char RunMarkerVariable[] = "ZENTA_BENCH_RUN";

// Marks every program this process starts from now on (through the
// environment, which the console hands on to the programs it starts) and
// starts a small guard process that outlives this one: when this process
// ends (its return, a failure's abort, a kill, even SIGKILL), the guard
// kills every process that carries the mark, then removes every round's
// copy of an office the run left (zbench::FreshRound names its folder
// after the mark), and exits. Call it first in main, while the process has
// a single thread.
void endStartedProgramsAtExit();

// The processes alive that carry this run's mark (not this process).
QList<qint64> markedProcesses();

// For a QtTest benchmark with a function that runs for many minutes on a
// busy machine (a mailing's rounds at 200,000 letters, each a process of its
// own): QtTest's five minutes a function would end it half way. Raises that
// limit to four hours unless QTEST_FUNCTION_TIMEOUT is set; call it in main
// before QTest::qExec.
void allowLongTestFunctions();

// One part of a benchmark: its name (as given on the command line to run
// only it) and its work.
struct BenchPart
{
    QString name;
    std::function<void()> run;
};

// Runs the parts named in arguments (all when none is named), in their
// order here, noting each one's start and time on stderr; first and last
// (when given) run in any case, around them. Returns the exit code: 0, or
// 2 for a name that is no part (the parts are then listed).
int runParts(const QStringList &arguments, const QList<BenchPart> &parts, const std::function<void()> &first = {},
             const std::function<void()> &last = {});

} // namespace zbench
