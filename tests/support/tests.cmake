add_library(zenta_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TestDataFolder.cpp ${CMAKE_CURRENT_LIST_DIR}/TestDataFolder.h
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedMessages.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptedMessages.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogDriver.cpp ${CMAKE_CURRENT_LIST_DIR}/DialogDriver.h
  ${CMAKE_CURRENT_LIST_DIR}/PdfReadBack.cpp ${CMAKE_CURRENT_LIST_DIR}/PdfReadBack.h
  ${CMAKE_CURRENT_LIST_DIR}/IsolatedRuntime.cpp ${CMAKE_CURRENT_LIST_DIR}/IsolatedRuntime.h
  ${CMAKE_CURRENT_LIST_DIR}/HolderProcess.cpp ${CMAKE_CURRENT_LIST_DIR}/HolderProcess.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.h
  ${CMAKE_CURRENT_LIST_DIR}/TestFiles.cpp ${CMAKE_CURRENT_LIST_DIR}/TestFiles.h
  ${CMAKE_CURRENT_LIST_DIR}/OfficeDisplay.cpp ${CMAKE_CURRENT_LIST_DIR}/OfficeDisplay.h)
target_link_libraries(zenta_test_support PUBLIC zenta_qt Qt6::Test zenta_setup)
target_precompile_headers(zenta_test_support REUSE_FROM zenta_test_pch)

# Holds a shared block or a file as another program would (HolderProcess).
add_executable(zenta-test-holder ${CMAKE_CURRENT_LIST_DIR}/zenta_test_holder.cpp)
target_link_libraries(zenta-test-holder PRIVATE zenta_platform)
set_target_properties(zenta-test-holder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zenta_test_support zenta-test-holder)
