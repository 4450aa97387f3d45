add_library(zenta_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TestDataFolder.cpp ${CMAKE_CURRENT_LIST_DIR}/TestDataFolder.h
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedMessages.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptedMessages.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogDriver.cpp ${CMAKE_CURRENT_LIST_DIR}/DialogDriver.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfReadBack.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfReadBack.h)
target_link_libraries(zenta_test_support PUBLIC zenta_qt Qt6::Test zenta_setup)
target_precompile_headers(zenta_test_support REUSE_FROM zenta_test_pch)
