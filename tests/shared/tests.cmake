zenta_test(tst_reporttext SOURCES tst_reporttext.cpp LIBS zenta_shared)
