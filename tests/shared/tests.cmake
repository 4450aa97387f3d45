zenta_test(tst_reporttext SOURCES tst_reporttext.cpp LIBS zenta_shared)
zenta_test(tst_pdfreport SOURCES tst_pdfreport.cpp ReportTestData.cpp ReportTestData.h LIBS zenta_shared)
zenta_test(tst_pdfletters SOURCES tst_pdfletters.cpp LIBS zenta_shared)
zenta_test(tst_pdfclaim SOURCES tst_pdfclaim.cpp LIBS zenta_shared)
