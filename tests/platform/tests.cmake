zenta_test(tst_database SOURCES tst_database.cpp LIBS zenta_platform)
zenta_test(tst_messagebox SOURCES tst_messagebox.cpp LIBS zenta_platform)
zenta_test(tst_dialogbuilder SOURCES tst_dialogbuilder.cpp LIBS zenta_platform)
zenta_test(tst_password SOURCES tst_password.cpp LIBS zenta_platform)
