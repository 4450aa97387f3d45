# The data folder of the marketing tests, shared by reports/ and mail/.
add_library(zenta_test_marketing STATIC ${CMAKE_CURRENT_LIST_DIR}/MarketingData.cpp ${CMAKE_CURRENT_LIST_DIR}/MarketingData.h)
target_link_libraries(zenta_test_marketing PUBLIC zenta_test_support zenta_marketing)

# The program as a whole, started from the console.
zenta_test(tst_marketingprogram SOURCES tst_marketingprogram.cpp LIBS zenta_platform)
add_dependencies(tst_marketingprogram Zenta_Marketing Zenta_Console)
