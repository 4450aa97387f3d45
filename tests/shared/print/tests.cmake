zenta_test(tst_printlayout SOURCES tst_printlayout.cpp LIBS zenta_shared)
