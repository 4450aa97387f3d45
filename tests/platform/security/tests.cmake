zenta_test(tst_password SOURCES tst_password.cpp LIBS zenta_platform)
