# The scheduler's dialogs, on the scheduler office of tests/scheduler/core.
zenta_test(tst_schedulerdialogs RUNNER SOURCES tst_staffappointment.cpp tst_smalldialogs.cpp
  tst_schedulerhistory.cpp tst_patientreports.cpp tst_roomappointment.cpp tst_schedulerpatient.cpp
  tst_schedulersetup.cpp tst_dialogkeys.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# A patient deleted at another workstation (a process of its own) while a
# booking dialog holds the patient.
zenta_test(tst_schedulerremovedpatient SOURCES tst_schedulerremovedpatient.cpp ../core/SchedulerOffice.cpp
  ../core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# Another workstation's patients and bookings (processes of their own)
# while a booking dialog holds typing: nothing asked, reset or lost.
zenta_test(tst_schedulertypingkept SOURCES tst_schedulertypingkept.cpp ../core/SchedulerOffice.cpp
  ../core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# Random keys in every grid and box of the scheduler's dialogs.
zenta_test(tst_schedulerkeys SOURCES tst_schedulerkeys.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# The same for the set-up's rooms and the operating-room booking's boxes,
# with real keys on an X server of the test's own.
zenta_test(tst_schedulerkeysonx SOURCES tst_schedulerkeysonx.cpp ../core/SchedulerOffice.cpp
  ../core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core
  zenta_test_realinput)
# Every way out of every scheduler dialog after typing: kept, stored or asked.
zenta_test(tst_schedulerwaysout RUNNER SOURCES tst_schedulerwaysout.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# The real scheduler under the real console with a booking open: a patient
# deleted at another workstation and the console's close request reach it.
zenta_test(tst_bookingprogram SHARES 2 SOURCES tst_bookingprogram.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
add_dependencies(tst_bookingprogram ZentaAppointment Zenta_Console)
# Another workstation (a process of its own) stores a record while the
# scheduler's user types in it: the patient, a booking, a business-centre
# entry, the set-up. Save keeps what each side did and tells a field both
# changed.
zenta_test(tst_schedulerchangedelsewhere SOURCES tst_schedulerchangedelsewhere.cpp ../core/SchedulerOffice.cpp
  ../core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
