zenta_test(tst_textprofile SOURCES tst_textprofile.cpp LIBS zenta_main_shell)
zenta_test(tst_profileimport SOURCES tst_profileimport.cpp LIBS zenta_main_shell)
zenta_test(tst_remoterecordstore SOURCES tst_remoterecordstore.cpp LIBS zenta_main_shell)
zenta_test(tst_halvexapp SOURCES tst_halvexapp.cpp LIBS zenta_main_shell)
# The real main program under a test console's block.
zenta_test(tst_mainprogram SOURCES tst_mainprogram.cpp LIBS zenta_shared TIMEOUT 240)
add_dependencies(tst_mainprogram Zenta)
zenta_test(tst_halvexview SOURCES tst_halvexview.cpp LIBS zenta_main_app)
zenta_test(tst_dlgremotepatient SOURCES tst_dlgremotepatient.cpp LIBS zenta_main_shell)
