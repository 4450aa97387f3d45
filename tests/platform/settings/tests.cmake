zenta_test(tst_adminsettings SOURCES tst_adminsettings.cpp LIBS zenta_platform)
# A program's own settings file under a full home, a limit of open files
# and a file it may not read.
zenta_test(tst_programsettings SOURCES tst_programsettings.cpp LIBS zenta_platform)
