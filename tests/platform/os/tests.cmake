zenta_test(tst_os SOURCES tst_os.cpp LIBS zenta_platform)
zenta_test(tst_osfiles SOURCES tst_osfiles.cpp LIBS zenta_platform)
zenta_test(tst_backgroundrelease SOURCES tst_backgroundrelease.cpp LIBS zenta_platform)
zenta_test(tst_folderfile SOURCES tst_folderfile.cpp LIBS zenta_platform)
