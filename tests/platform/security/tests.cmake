zenta_test(tst_password SOURCES tst_password.cpp LIBS zenta_platform)
zenta_test(tst_upgradekey SOURCES tst_upgradekey.cpp LIBS zenta_platform)
