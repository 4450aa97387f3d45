zenta_test(tst_text RUNNER SOURCES tst_ansitext.cpp tst_plaintext.cpp LIBS zenta_platform)
