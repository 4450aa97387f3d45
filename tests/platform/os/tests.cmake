zenta_test(tst_os SOURCES tst_os.cpp LIBS zenta_platform)
