zenta_test(tst_ftpsettings SOURCES tst_ftpsettings.cpp LIBS zenta_setup)
