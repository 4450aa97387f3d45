zenta_test(tst_database SOURCES tst_database.cpp LIBS zenta_platform)
