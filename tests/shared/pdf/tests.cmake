zenta_test(tst_pdfreport SOURCES tst_pdfreport.cpp ReportTestData.cpp ReportTestData.h LIBS zenta_shared)
# The other writers and their texts.
zenta_test(tst_pdfwriters RUNNER SOURCES tst_reporttext.cpp tst_pdfletters.cpp tst_pdfclaim.cpp tst_pdfmarketing.cpp
  tst_pdfstream.cpp LIBS zenta_shared)
