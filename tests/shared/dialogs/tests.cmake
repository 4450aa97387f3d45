zenta_test(tst_dialogs RUNNER
  SOURCES tst_dlgprogress.cpp tst_logindialogs.cpp tst_smalldialogs.cpp tst_sharedgallery.cpp tst_sharedwaysout.cpp
  LIBS zenta_shared)
