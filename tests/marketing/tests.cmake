zenta_test(tst_marketingreports SOURCES tst_marketingreports.cpp MarketingData.cpp MarketingData.h
  LIBS zenta_marketing)
zenta_test(tst_reportprint SOURCES tst_reportprint.cpp MarketingData.cpp MarketingData.h LIBS zenta_marketing)
zenta_test(tst_mailruns SOURCES tst_mailruns.cpp MarketingData.cpp MarketingData.h LIBS zenta_marketing)
zenta_test(tst_marketingdialog SOURCES tst_marketingdialog.cpp MarketingData.cpp MarketingData.h LIBS zenta_marketing)
zenta_test(tst_reportmail SOURCES tst_reportmail.cpp MarketingData.cpp MarketingData.h LIBS zenta_marketing)
zenta_test(tst_marketingprogram SOURCES tst_marketingprogram.cpp LIBS zenta_platform)
add_dependencies(tst_marketingprogram Zenta_Marketing Zenta_Console)
