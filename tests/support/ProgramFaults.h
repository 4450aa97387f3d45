#pragma once

#include <QString>

namespace ztest {

// What a program of a test left when it crashed or hung: its core dump and
// the debugger's backtrace of every thread, for a test to keep and tell.

// The core file the system's core pattern (/proc/sys/kernel/core_pattern)
// names for that process, which ran in folder, once it has ended; empty
// when there is none. where receives where the system puts cores (a
// pattern that hands them to a program keeps none in a file; a limit of 0
// writes none).
QString findCore(qint64 pid, const QString &folder, QString *where = nullptr);
// gdb's backtrace of the thread that crashed, then of every thread, of a
// core of the program (its path); why not, when gdb is missing.
QString coreBacktrace(const QString &program, const QString &core);
// gdb's backtrace of every thread of a running process, whose core it
// writes to corePath (gcore) on its way; the process runs on after it.
QString liveBacktrace(qint64 pid, const QString &corePath);

} // namespace ztest
