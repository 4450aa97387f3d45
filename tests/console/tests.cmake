zenta_test(tst_consoledialog SOURCES tst_consoledialog.cpp ../platform/net/FtpTestServer.cpp LIBS zenta_console)
# The real console and modules, started as an office starts them.
zenta_test(tst_console SOURCES tst_console.cpp LIBS zenta_shared)
add_dependencies(tst_console Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The files and folders the real programs make in a data folder shared with
# the office's group, under the mask of most desktop sessions.
zenta_test(tst_groupfilemodes SOURCES tst_groupfilemodes.cpp LIBS zenta_photo_store zenta_shared)
add_dependencies(tst_groupfilemodes Zenta_Console Zenta ZentaAppointment)
# The real programs on a data folder others may write: links, a FIFO, a
# colleague's fresh documents, a share without locks.
zenta_test(tst_sharedfolder SOURCES tst_sharedfolder.cpp LIBS zenta_shared)
add_dependencies(tst_sharedfolder Zenta_Console Zenta ZentaAppointment Zenta_Marketing)
# The real console and every module in data folders named in other scripts
# and with long paths.
zenta_test(tst_anyfolder SOURCES tst_anyfolder.cpp LIBS zenta_shared)
add_dependencies(tst_anyfolder Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The longest data folder the programs' databases open in, and one byte more:
# the set-up, the console and every module.
zenta_test(tst_longestfolder SOURCES tst_longestfolder.cpp LIBS zenta_shared)
add_dependencies(tst_longestfolder zenta-setup Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The real programs ended with typing in a screen or a dialog over their main
# window: the console's Close, Exit, the program's own Close, the close box,
# a log-out through the desktop's session manager, SIGTERM and SIGHUP.
zenta_test(tst_programsclose SHARES 6 SOURCES tst_programsclose.cpp LIBS zenta_shared zenta_test_session)
add_dependencies(tst_programsclose Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# Two accounts logged in at once on one computer, each with its console and
# main program on one data folder; consoles and modules of sessions without a
# runtime folder, whatever another account made in the temporary folder.
zenta_test(tst_sharedcomputer SOURCES tst_sharedcomputer.cpp LIBS zenta_shared zenta_setup)
add_dependencies(tst_sharedcomputer Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The real main program and scheduler walked at random with real keys,
# clicks, drags and the wheel on an X display of the test's own while other
# workstations change patients: a program ends only when asked; a crash
# leaves its core and backtrace.
zenta_test(tst_officewalk SOURCES tst_officewalk.cpp ../scheduler/core/SchedulerOffice.cpp
  ../scheduler/core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core zenta_test_realinput)
add_dependencies(tst_officewalk Zenta ZentaAppointment zenta-test-patient-changer zenta-test-patient-remover)
# Every program and its steps under the account's limit of a file's size,
# its limit of open files and a full disk: one box naming the file and the
# cause, every file as it was, and the step done once the limit is lifted.
zenta_test(tst_programlimits SOURCES tst_programlimits.cpp ../scheduler/core/SchedulerOffice.cpp
  ../scheduler/core/SchedulerOffice.h LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core zenta_shared)
add_dependencies(tst_programlimits Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The console and every module started where the runtime folder or the home
# that holds it is full: one box naming the file or folder and the cause, an
# exit status of failure and no signal; a block made whole keeps its module
# going on the full disk.
zenta_test(tst_fullruntime SOURCES tst_fullruntime.cpp LIBS zenta_shared)
add_dependencies(tst_fullruntime Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# The desktop's session ended at once (Die with no request to save before
# it): every program asks about its typing as at a log-out or a SIGTERM.
zenta_test(tst_sessionend SOURCES tst_sessionend.cpp ../scheduler/core/SchedulerOffice.cpp
  ../scheduler/core/SchedulerOffice.h
  LIBS zenta_scheduler_dialogs zenta_scheduler_reports zenta_scheduler_core zenta_shared zenta_test_session)
add_dependencies(tst_sessionend Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# Every program and the set-up started under a limit of its address space,
# swept from below the least it runs under to the first it starts under:
# where its own code cannot start, it says that memory is short and ends with
# a failure, never by a signal or a wait for ever.
zenta_test(tst_startmemory SOURCES tst_startmemory.cpp LIBS zenta_shared)
add_dependencies(tst_startmemory zenta-setup Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
