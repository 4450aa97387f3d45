# The developer's and the office's command tools/zenta, run with stand-ins
# for the package manager and the build.
zenta_test(tst_zentatool SOURCES tst_zentatool.cpp)
# The real set-up and, where it can open no display, the real console.
add_dependencies(tst_zentatool zenta-setup Zenta_Console)
# A test program that crashes ends at once with its report
# (tests/support/CrashReport.cpp, linked into every test).
zenta_test(tst_crashreport SOURCES tst_crashreport.cpp)
# What every test program's start sets up: a temporary folder of its own,
# removed however it ends, and a watch that ends it when it is stuck; the
# wait for a program's work (tests/support/TestRun.cpp, ProcessActivity.h).
zenta_test(tst_testrun SOURCES tst_testrun.cpp)
# No count of bytes written by hand beside a string literal in the source
# (platform/text/LiteralBytes.h takes the compiler's).
zenta_test(tst_literalcounts SOURCES tst_literalcounts.cpp)
# Every open, look, re-mode, re-own and removal of a file of the data folder
# goes the one guarded way (platform/os/FolderFile.h and its neighbours).
zenta_test(tst_folderfilecalls SOURCES tst_folderfilecalls.cpp)
# The tests' program driver ends every program it started, and those they
# started, whatever each is doing, and tells one held on a FIFO at once.
zenta_test(tst_programdriver SOURCES tst_programdriver.cpp)
add_dependencies(tst_programdriver Zenta_Console Zenta)
# A long test program run as shares of its rows (-share K/N, zenta_test's
# SHARES): every row once, the shares about even, a share of nothing fails.
zenta_test(tst_testshares SOURCES tst_testshares.cpp)
