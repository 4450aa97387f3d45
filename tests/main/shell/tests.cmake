# The shell's pieces: profiles, the remote patient record, the application
# object and the statistics upload.
zenta_test(tst_shell RUNNER
  SOURCES tst_textprofile.cpp tst_profileimport.cpp tst_remoterecordstore.cpp tst_dlgremotepatient.cpp
          tst_halvexapp.cpp tst_statisticsupload.cpp ../../platform/net/FtpTestServer.cpp
  LIBS zenta_main_shell zenta_setup)
# The main view with the program's screens, by theme (HalvexViewFixture.h):
# screens and commands, tabs and grids, selectors and lists, profiles, the
# program's close, a database held by another workstation.
foreach(part IN ITEMS "" tabs lists profiles closing failures)
  zenta_test(tst_halvexview${part} SOURCES tst_halvexview${part}.cpp HalvexViewFixture.h LIBS zenta_main_app)
endforeach()
# Every way out of every screen and dialog: kept, stored or asked.
zenta_test(tst_halvexviewleaving SHARES 2 SOURCES tst_halvexviewleaving.cpp HalvexViewFixture.h LIBS zenta_main_app
 )
# The real main program under a test console's block.
zenta_test(tst_mainprogram SOURCES tst_mainprogram.cpp LIBS zenta_shared)
add_dependencies(tst_mainprogram Zenta)
# A patient deleted at another workstation (a process of its own) while the
# main window shows it.
zenta_test(tst_removedpatient SOURCES tst_removedpatient.cpp LIBS zenta_main_app)
# A patient changed at another workstation (a process of its own) while the
# main window holds typing for it.
zenta_test(tst_patientchangedelsewhere SOURCES tst_patientchangedelsewhere.cpp LIBS zenta_main_app)
# Random keys in every grid and box of every screen of the main program.
zenta_test(tst_screenkeys SHARES 2 SOURCES tst_screenkeys.cpp LIBS zenta_main_app zenta_test_formhost)
# Random keys in the grids and boxes of the screens that store what is
# typed, each followed by Save and a reading.
zenta_test(tst_screensaves SOURCES tst_screensaves.cpp LIBS zenta_main_app zenta_test_formhost)
# Random keys in the remote patient dialog, each sequence ended by adding
# the patient to the database.
zenta_test(tst_remotepatientkeys SOURCES tst_remotepatientkeys.cpp LIBS zenta_main_shell zenta_setup)
# The selectors picked from with the mouse through a real X server of the
# test's own.
zenta_test(tst_selectorsonx SOURCES tst_selectorsonx.cpp HalvexViewFixture.h LIBS zenta_main_app zenta_test_realinput)
# The name selector typed in through a real X server of the test's own while
# other workstations rename, add and delete patients: walks from fixed seeds.
zenta_test(tst_halvexviewselectors SOURCES tst_halvexviewselectors.cpp HalvexViewFixture.h
  LIBS zenta_main_app zenta_test_realinput)
# A clerk typing into every screen and the selectors on a real X server of
# the test's own while another workstation (a process of its own) saves:
# random walks from fixed seeds.
zenta_test(tst_typingwhileothersave SHARES 2 SOURCES tst_typingwhileothersave.cpp LIBS zenta_main_app zenta_test_realinput)
# The main view's background and the pictures of the forms painted under a
# progress window by a program that has no room for another thread.
zenta_test(tst_paintnearlimit SOURCES tst_paintnearlimit.cpp LIBS zenta_main_app zenta_setup)
