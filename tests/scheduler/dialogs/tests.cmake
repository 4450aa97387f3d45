# The scheduler's dialogs, on the scheduler office of tests/scheduler/core.
zenta_test(tst_schedulerdialogs RUNNER SOURCES tst_staffappointment.cpp tst_smalldialogs.cpp
  tst_schedulerhistory.cpp tst_patientreports.cpp tst_roomappointment.cpp tst_schedulerpatient.cpp
  tst_schedulersetup.cpp tst_dialogkeys.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core TIMEOUT 180)
# A patient deleted at another workstation (a process of its own) while a
# booking dialog holds the patient.
zenta_test(tst_schedulerremovedpatient SOURCES tst_schedulerremovedpatient.cpp ../core/SchedulerOffice.cpp
  ../core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
