zenta_test(tst_database SOURCES tst_database.cpp LIBS zenta_platform)
zenta_test(tst_fileguard SOURCES tst_fileguard.cpp LIBS zenta_platform)
