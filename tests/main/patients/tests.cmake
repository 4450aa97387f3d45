zenta_test(tst_formprofile SOURCES tst_formprofile.cpp LIBS zenta_main_shell)
