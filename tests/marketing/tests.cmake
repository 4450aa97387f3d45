zenta_test(tst_marketingreports SOURCES tst_marketingreports.cpp MarketingData.cpp MarketingData.h
  LIBS zenta_marketing)
