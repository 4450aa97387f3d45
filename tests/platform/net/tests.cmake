zenta_test(tst_ftpclient SOURCES tst_ftpclient.cpp FtpTestServer.cpp FtpTestServer.h LIBS zenta_platform)
