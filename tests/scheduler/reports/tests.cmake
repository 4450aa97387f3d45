# The scheduler's reports over a test data folder.
zenta_test(tst_schedulerreports RUNNER
  SOURCES tst_scheduleexport.cpp
  LIBS zenta_scheduler_reports)
