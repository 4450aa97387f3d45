zenta_test(tst_ansitext SOURCES tst_ansitext.cpp LIBS zenta_platform)
