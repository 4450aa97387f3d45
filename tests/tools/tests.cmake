# The developer's and the office's command tools/zenta, run with stand-ins
# for the package manager and the build.
zenta_test(tst_zentatool SOURCES tst_zentatool.cpp)
