# Every .cpp/.h of this folder but the holder program's and the main
# program's screen host.
file(GLOB zenta_test_support_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER zenta_test_support_sources EXCLUDE REGEX "/(zenta_test_holder[.]cpp|TestRunnerMain[.]cpp|FormHostFixture[.](cpp|h))$")
add_library(zenta_test_support STATIC ${zenta_test_support_sources})
target_link_libraries(zenta_test_support PUBLIC zenta_qt Qt6::Test zenta_setup)

# The host of one main-program screen under test (no main view, no program).
add_library(zenta_test_formhost STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FormHostFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/FormHostFixture.h)
target_link_libraries(zenta_test_formhost PUBLIC zenta_test_support zenta_main_host)

# Holds a shared block or a file as another program would (HolderProcess).
add_executable(zenta-test-holder ${CMAKE_CURRENT_LIST_DIR}/zenta_test_holder.cpp)
target_link_libraries(zenta-test-holder PRIVATE zenta_platform zenta_qt)
set_target_properties(zenta-test-holder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zenta_test_support zenta-test-holder)
