zenta_test(tst_suite RUNNER
  SOURCES tst_networkmonitor.cpp tst_sharedblock.cpp tst_suiteservices.cpp
  LIBS zenta_shared)
