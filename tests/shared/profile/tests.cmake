zenta_test(tst_profilefile SOURCES tst_profilefile.cpp LIBS zenta_shared)
