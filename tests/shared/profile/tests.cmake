zenta_test(tst_profilefile SOURCES tst_profilefile.cpp LIBS zenta_shared)
zenta_test(tst_namesfile SOURCES tst_namesfile.cpp LIBS zenta_shared)
