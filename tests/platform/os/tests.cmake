zenta_test(tst_os SOURCES tst_os.cpp LIBS zenta_platform)
zenta_test(tst_osfiles SOURCES tst_osfiles.cpp LIBS zenta_platform)
zenta_test(tst_backgroundrelease SOURCES tst_backgroundrelease.cpp LIBS zenta_platform)
zenta_test(tst_folderfile SOURCES tst_folderfile.cpp LIBS zenta_platform)
zenta_test(tst_programlaunch SOURCES tst_programlaunch.cpp LIBS zenta_platform)
# Hands a document to the desktop and ends (tst_programlaunch).
zenta_test_helper(zenta-test-shell-open SOURCES shell_open.cpp FOR tst_programlaunch)
zenta_test(tst_folderfilefuzz SOURCES tst_folderfilefuzz.cpp LIBS zenta_platform)
zenta_test(tst_programlaunchlimits SOURCES tst_programlaunchlimits.cpp LIBS zenta_platform)
