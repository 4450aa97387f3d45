zenta_test(tst_sendmail SOURCES tst_sendmail.cpp LIBS zenta_shared)
