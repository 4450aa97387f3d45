#pragma once

#include "tests/support/WindowWaits.h"

#include <QtGlobal>

#include <sys/types.h>

class QProcess;

namespace ztest {

// What a process has done so far, to tell a piece of work that is slow
// from one that is stuck: a slow disk or a busy processor delays the work,
// and its processor time, its reads and writes go on growing (or it waits
// on the disk itself), where a process stuck for good (waiting on a pipe
// nobody writes, a lock nobody frees) does none of it. Neither time nor
// the machine's load enters into it.
struct Activity
{
    quint64 processorTicks = 0; // user and system time, the ended children's it waited for too
    quint64 transfers = 0;      // read and write calls and their bytes
    bool waitingOnDisk = false; // a thread in uninterruptible sleep (the disk's answer)

    // Whether anything happened between before and this.
    bool movedSince(const Activity &before) const
    {
        return waitingOnDisk || processorTicks != before.processorTicks || transfers != before.transfers;
    }
};

// The activity of the process and of every process it started and theirs
// (those still running; an ended one's processor time is in its parent's
// once the parent waited for it). Reads and writes are counted of the
// processes this account may look at.
Activity treeActivity(pid_t root);
// The activity of this process's own threads but one (the watcher's, which
// asks), without the processes it started (their processor time neither).
Activity ownActivity(pid_t leaveOutThread);

// The processor time that one wait for a program's work may see used:
// far beyond what any of the tests' programs takes, so that reaching it
// tells a program that spins for ever (a busy machine gives each process
// less of a processor, never more).
constexpr int ProcessorMinutes = 30;

// Waits until the process has ended, however long its work takes on a slow
// disk or a busy machine: true when it ended, false when it and what it
// started made no progress at all (no processor time, no read or write, no
// wait on the disk) for quietMs, or used processorSeconds of processor time
// (it spins). The caller kills it then. In the place of
// QProcess::waitForFinished(limit), whose fixed limit a slow disk reaches.
bool waitForEnd(QProcess &process, int quietMs = Patience, int processorSeconds = ProcessorMinutes * 60);

} // namespace ztest
