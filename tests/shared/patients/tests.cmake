zenta_test(tst_patients SOURCES tst_patients.cpp LIBS zenta_shared)
# A save over rows another workstation changed since the screen read them:
# one row and a table read whole.
zenta_test(tst_tableasread SOURCES tst_tableasread.cpp LIBS zenta_shared)
