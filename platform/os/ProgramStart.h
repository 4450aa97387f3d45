#pragma once

namespace zos {

// What every program of the suite, the set-up and the tests' stand-ins for
// other workstations among them, takes first at its start, before anything
// is written.
//
// A write past the account's limit of a file's size (ulimit -f, prlimit, an
// administrator's limits.conf) fails with EFBIG, told as every failed write
// is ("the file would be larger than this account may write"), and the
// program goes on: the signal the system would send for it (SIGXFSZ) ends a
// program at once, without a word, leaving a half-written file and a
// half-made folder behind. The programs the suite starts (the modules, the
// office's own programs, the desktop's opener, sendmail) keep the signal
// ignored, as an ignored signal stays across a program's start.
//
// A start under a limit of open files too low for the program's first
// steps ends here, told on standard error (requireDescriptorRoom), before
// a library ends it without a word.
void startSuiteProgram();

// The signals a log-out or a shutdown (SIGTERM) and a closed terminal
// (SIGHUP) end a program with, caught from here on by a handler that does
// nothing but write the signal's number into a pipe: the program's event
// loop reads it from the descriptor returned (never blocking, closed in
// every program started from here) and takes it as the close box of its
// windows, once no store is under way (zui::EndRequests). Ended by the
// system's default instead, the program would end in the middle of
// whatever was typed, without the question its close box asks. Made once:
// a second call returns the same descriptor. -1 when no pipe could be
// made; the signals then end the program as before. Programs started from
// here take the signals' defaults again, as a caught signal does not stay
// across a program's start.
int catchEndSignals();

// Returns once every end signal sent so far is in the pipe: none waits for
// a thread to take it, no handler is between its start and its byte. The
// signals of one burst then belong to the request they came with.
void settleEndSignals();

} // namespace zos
