# The FTP settings and the mail hand-off of shared/.
zenta_test(tst_shared RUNNER SOURCES tst_ftpsettings.cpp tst_sendmail.cpp LIBS zenta_setup)
