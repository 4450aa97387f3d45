zenta_test(tst_appointmentstore SOURCES tst_appointmentstore.cpp LIBS zenta_scheduler_core)
zenta_test(tst_scheduleloading SOURCES tst_scheduleloading.cpp LIBS zenta_scheduler_core)
zenta_test(tst_schedulersettings SOURCES tst_schedulersettings.cpp LIBS zenta_scheduler_core)
zenta_test(tst_appointmentview SOURCES tst_appointmentview.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_core)
zenta_test(tst_appointmentediting SOURCES tst_appointmentediting.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_core)
# The real scheduler under the real console, and two workstations' schedulers.
zenta_test(tst_schedulerprogram SOURCES tst_schedulerprogram.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_core TIMEOUT 180)
add_dependencies(tst_schedulerprogram ZentaAppointment Zenta_Console)
