# The scheduler's reports over a test data folder, and the view's commands
# that reach them (on the scheduler office of tests/scheduler/core).
zenta_test(tst_schedulerreports RUNNER
  SOURCES tst_scheduleexport.cpp tst_viewexport.cpp tst_missedreportpdf.cpp tst_appointmentsearch.cpp
          tst_plannerpdf.cpp tst_viewplanners.cpp tst_scheduleprinting.cpp
          ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
# The real scheduler's missed-appointments window, from its menu.
zenta_test(tst_searchprogram SOURCES tst_searchprogram.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
add_dependencies(tst_searchprogram ZentaAppointment)
# The real scheduler printing its planners from the File menu.
zenta_test(tst_plannerprogram SOURCES tst_plannerprogram.cpp ../core/SchedulerOffice.cpp ../core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core)
add_dependencies(tst_plannerprogram ZentaAppointment)
