# The builder, the event table, the message box and the stand-in controls.
zenta_test(tst_ui RUNNER
  SOURCES tst_messagebox.cpp tst_dialogbuilder.cpp tst_datatable.cpp tst_standincontrols.cpp
          tst_controlgallery.cpp tst_shownstate.cpp tst_maskedtyping.cpp
  LIBS zenta_platform)
# Main windows shown maximized on an X server without a window manager.
zenta_test(tst_showmaximized SOURCES tst_showmaximized.cpp LIBS zenta_platform)
# The message box under a real window manager on an X server of its own.
zenta_test(tst_messageboxonx SOURCES tst_messageboxonx.cpp LIBS zenta_platform zenta_test_realinput)
# The test driver's choice from each kind of list the programs use (the
# suite's multi-column combo among them).
zenta_test(tst_remotedriver SOURCES tst_remotedriver.cpp LIBS zenta_platform zenta_shared)
# A paste while the clipboard of a real X display holds nothing at all.
zenta_test(tst_pasteonx SOURCES tst_pasteonx.cpp LIBS zenta_platform zenta_test_realinput)
# A program asked to end from outside (its signals, the session manager)
# asks what the close box of every window asks.
zenta_test(tst_endrequests SOURCES tst_endrequests.cpp LIBS zenta_platform)
