# Recipients, letters, labels and the names file.
zenta_test(tst_mailruns SOURCES tst_mailruns.cpp LIBS zenta_test_marketing)
# The mail dialog, driven as a user would.
zenta_test(tst_reportmail SOURCES tst_reportmail.cpp LIBS zenta_test_marketing)
