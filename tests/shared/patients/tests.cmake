zenta_test(tst_patients SOURCES tst_patients.cpp LIBS zenta_shared)
