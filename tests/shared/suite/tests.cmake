zenta_test(tst_networkmonitor SOURCES tst_networkmonitor.cpp LIBS zenta_shared)
zenta_test(tst_sharedblock SOURCES tst_sharedblock.cpp LIBS zenta_shared)
zenta_test(tst_suiteservices SOURCES tst_suiteservices.cpp LIBS zenta_shared)
