# The console's upgrade check, built from its sources.
zenta_test(tst_inireader SOURCES tst_inireader.cpp ../../../console/CIniReader.cpp LIBS zenta_shared)
zenta_test(tst_upgradecheck
  SOURCES tst_upgradecheck.cpp ../../../console/CFTPthread.cpp ../../../console/CFTPthread.h
          ../../../console/CIniReader.cpp ../../platform/net/FtpTestServer.cpp
  LIBS zenta_setup)
add_dependencies(tst_upgradecheck zenta-setup)
