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
void startSuiteProgram();

} // namespace zos
