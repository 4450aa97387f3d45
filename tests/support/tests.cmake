# Every .cpp/.h of this folder but the holder program's and the main
# program's screen host.
file(GLOB zenta_test_support_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER zenta_test_support_sources EXCLUDE REGEX "/(zenta_test_holder[.]cpp|patient_remover[.]cpp|patient_changer[.]cpp|TestRunnerMain[.]cpp|FormHostFixture[.](cpp|h)|RealInput[.](cpp|h)|DesktopWindows[.](cpp|h))$")
add_library(zenta_test_support STATIC ${zenta_test_support_sources})
target_link_libraries(zenta_test_support PUBLIC zenta_qt Qt6::Test zenta_setup)

# The host of one main-program screen under test (no main view, no program).
add_library(zenta_test_formhost STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FormHostFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/FormHostFixture.h)
target_link_libraries(zenta_test_formhost PUBLIC zenta_test_support zenta_main_host)

# Real mouse events through the X server's test extension (RealInput) and
# the desktop's windows under a real window manager (DesktopWindows), for
# the few tests that run on an X server of their own.
add_library(zenta_test_realinput STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RealInput.cpp ${CMAKE_CURRENT_LIST_DIR}/RealInput.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/DesktopWindows.h)
target_link_libraries(zenta_test_realinput PUBLIC zenta_test_support)
pkg_check_modules(ZENTA_XTEST IMPORTED_TARGET xtst x11)
if(ZENTA_XTEST_FOUND)
  target_link_libraries(zenta_test_realinput PRIVATE PkgConfig::ZENTA_XTEST)
  target_compile_definitions(zenta_test_realinput PRIVATE ZENTA_HAVE_XTEST)
else()
  message(WARNING "libxtst-dev is missing: the tests with real X events will fail")
endif()

# Holds a shared block or a file as another program would (HolderProcess).
add_executable(zenta-test-holder ${CMAKE_CURRENT_LIST_DIR}/zenta_test_holder.cpp)
target_link_libraries(zenta-test-holder PRIVATE zenta_platform zenta_qt)
set_target_properties(zenta-test-holder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zenta_test_support zenta-test-holder)

# Deletes a patient as another workstation's Delete does (PatientRemover).
add_executable(zenta-test-patient-remover ${CMAKE_CURRENT_LIST_DIR}/patient_remover.cpp)
target_link_libraries(zenta-test-patient-remover PRIVATE zenta_shared zenta_qt)
set_target_properties(zenta-test-patient-remover PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zenta_test_support zenta-test-patient-remover)

# Changes a patient as another workstation's Save does (PatientRemover).
add_executable(zenta-test-patient-changer ${CMAKE_CURRENT_LIST_DIR}/patient_changer.cpp)
target_link_libraries(zenta-test-patient-changer PRIVATE zenta_shared zenta_qt)
set_target_properties(zenta-test-patient-changer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zenta_test_support zenta-test-patient-changer)
