zenta_test(tst_ansitext SOURCES tst_ansitext.cpp LIBS zenta_platform)
zenta_test(tst_plaintext SOURCES tst_plaintext.cpp LIBS zenta_platform)
