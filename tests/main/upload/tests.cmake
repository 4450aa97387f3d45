# The main program's statistics upload, built from its sources.
zenta_test(tst_statisticsupload
  SOURCES tst_statisticsupload.cpp ../../../main/shell/CFTPthread.cpp ../../../main/shell/CFTPthread.h
          ../../platform/net/FtpTestServer.cpp
  LIBS zenta_setup)
