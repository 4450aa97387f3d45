#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <functional>

namespace zshared {

// A program of the suite under a limit of its memory (a small office
// computer, an account's limit on a shared server, prlimit --as): where its
// own code meets an allocation or a thread it cannot have as it starts, it
// says that memory is short and ends with a failure, in place of ending by
// std::terminate without a word, and never tells it as another cause.

// True when the failure is a lack of memory: an allocation (std::bad_alloc),
// the data layer without memory (IsOutOfMemory), or a thread that could not
// be made (std::system_error of std::thread or std::async, whose stack found
// no room).
bool IsShortOfMemory(const std::exception &error);

// Runs the program's start (and what follows it in the same call) and gives
// its result. The start first finds startRoom bytes of address space (what
// the program's start takes beyond what it holds once its application
// object stands, with a margin): the libraries it starts with do not all
// live through a failed allocation (the font library ends the program by
// SIGSEGV), so a program that has not the room to start says so before it
// begins. That, and a lack of memory that leaves it (IsShortOfMemory) is told in
// one box, "<program> could not start.\nThere is not enough memory for it
// (closing other programs makes room)." (once startDone() was called:
// "<program> has to end: ..."), and the program ends at once with the status
// 1. What the start held is let go before the box is made; where not even
// the box can be made, the words go to the standard error. Any other failure
// leaves as it came.
int runTellingShortMemory(const QString &program, std::size_t startRoom, const std::function<int()> &start);

// The program's main window stands: a lack of memory from now on is no
// failed start.
void startDone();

// The same words for a start that found no memory for what it needs (the
// painting threads, a thread of the console's): told, and the program ends
// at once with the status 1.
[[noreturn]] void tellShortMemoryAtStart(const QString &program);

} // namespace zshared
