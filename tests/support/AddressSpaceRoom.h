#pragma once

#include <QtGlobal>

#include <functional>

namespace ztest {

// A program's memory limited as a small office computer or an account's
// limits on a shared server limit it: its address space may grow by a given
// room beyond what it has at the moment the limit is set, so that what it
// holds already stays and whatever it builds from then on must fit. The
// room is counted from the process's own size, never from the computer's
// memory: a test asks for rows that need many times the room.
//
// The address sanitizer keeps terabytes of address space for its shadow
// memory, which no limit leaves: such a build cannot run these tests.
bool addressSpaceLimitsWork();

// The address space a process has now, in bytes (0 when it cannot be told).
quint64 addressSpace(qint64 pid);

// Limits another process (one of the suite's programs started by the test)
// to room bytes beyond its address space now. False when it cannot.
bool limitAddressSpace(qint64 pid, quint64 room);

// Runs work in a child process of this one (a copy made at the call, which
// runs no event loop) limited to room bytes beyond its address space; the
// child's exit code (work's result), or minus the signal that ended it (a
// crash).
int runWithAddressRoom(quint64 room, const std::function<int()> &work);

} // namespace ztest
