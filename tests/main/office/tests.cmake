zenta_test(tst_dlgcodes SOURCES tst_dlgcodes.cpp LIBS zenta_main_office)
