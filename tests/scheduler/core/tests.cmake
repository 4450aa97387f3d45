# The core's pieces without the view: the appointment tables' writer, the
# loaders, the shown days, working hours, reference lists and change flags,
# and the start-up picture.
zenta_test(tst_schedulercore RUNNER
  SOURCES tst_appointmentstore.cpp tst_scheduleloading.cpp tst_schedulersettings.cpp tst_schedulersplash.cpp
  LIBS zenta_scheduler_core)
zenta_test(tst_appointmentview SOURCES tst_appointmentview.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
zenta_test(tst_appointmentediting SOURCES tst_appointmentediting.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# The real scheduler under the real console, and two workstations' schedulers.
zenta_test(tst_schedulerprogram SOURCES tst_schedulerprogram.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
add_dependencies(tst_schedulerprogram ZentaAppointment Zenta_Console)
# Two workstations' schedulers booking the same room or doctor at once.
zenta_test(tst_twodesks SOURCES tst_twodesks.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
add_dependencies(tst_twodesks ZentaAppointment)
# The real programs' dialogs on an X display with a window manager: each
# belongs to its program's window and stays above it.
zenta_test(tst_dialogsonx SOURCES tst_dialogsonx.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core zenta_marketing zenta_test_realinput
 )
add_dependencies(tst_dialogsonx ZentaAppointment ZentaPhoto Zenta_Marketing)
# A visit type's colour typed into the main program's General Set-up with
# keys and a click on a real X server of the test's own, then the scheduler
# over the same data folder: the colour stored and the colour it shows.
zenta_test(tst_visittypecolour SOURCES tst_visittypecolour.cpp SchedulerOffice.cpp SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core zenta_main_office zenta_test_formhost
       zenta_test_realinput
 )
