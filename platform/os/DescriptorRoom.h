#pragma once

namespace zos {

// How many more files the process may open now: the numbers below its soft
// limit of open files (RLIMIT_NOFILE) that no open file holds, counted up to
// `enough` (a larger limit is counted as enough).
int freeDescriptors(int enough);

// The least a program of the suite needs free at its very start: the
// pipes and the display connection its event loop makes before a window or
// a box can be shown (GLib's wake-up pipe among them, whose failure ends
// the program at once with no word of why), and a few files more.
inline constexpr int LeastDescriptorsAtStart = 12;

// Checks, before anything else of the program runs, that the account's
// limit of open files leaves it that room; where it does not, says so on
// standard error (no window can be shown yet: the program has no display
// connection) and ends with status 1. program: the program's name as the
// message gives it.
void requireDescriptorRoom(const char *program);

} // namespace zos
