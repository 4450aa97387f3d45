# The scheduler's setup dialog over a test data folder.
zenta_test(tst_schedulerdialogs RUNNER
  SOURCES tst_schedulersetup.cpp
  LIBS zenta_scheduler_dialogs zenta_scheduler_core)
