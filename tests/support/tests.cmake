# A build with the undefined-behaviour sanitizer, which gcc names to no
# program: told to the tests (tests/support/Sanitizers.h).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*(undefined|vptr)")
  add_compile_definitions(ZENTA_UNDEFINED_SANITIZER=1)
endif()

# Every .cpp/.h of this folder but the holder program's and the main
# program's screen host.
file(GLOB zenta_test_support_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER zenta_test_support_sources EXCLUDE REGEX "/(zenta_test_holder[.]cpp|patient_remover[.]cpp|patient_changer[.]cpp|report_writer[.]cpp|HelperFileModes[.]cpp|TestRunnerMain[.]cpp|CrashReport[.]cpp|TestRun[.]cpp|SystemDataFolder[.]cpp|FormHostFixture[.](cpp|h)|RealInput[.](cpp|h)|DesktopWindows[.](cpp|h)|SessionManager[.](cpp|h))$")
add_library(zenta_test_support STATIC ${zenta_test_support_sources})
target_link_libraries(zenta_test_support PUBLIC zenta_qt Qt6::Test zenta_setup)

# Linked whole into every test program (zenta_test), whose start sets them
# up: a test that crashes ends at once with its report (CrashReport), each
# run has temporary and runtime folders of its own, removed however it
# ends, and a watch that ends it when it is stuck (TestRun), and the set-up
# run by root writes a folder of the test's, not the system's data folder
# (SystemDataFolder, made in the run's temporary folder).
add_library(zenta_test_start OBJECT ${CMAKE_CURRENT_LIST_DIR}/CrashReport.cpp ${CMAKE_CURRENT_LIST_DIR}/TestRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemDataFolder.cpp)
target_link_libraries(zenta_test_start PRIVATE zenta_qt Qt6::Test)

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

# A desktop's session manager (the X Session Management Protocol, through
# the desktop's own libraries) for the programs a test starts on an X server.
pkg_check_modules(ZENTA_XSMP REQUIRED IMPORTED_TARGET sm ice)
add_library(zenta_test_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SessionManager.cpp ${CMAKE_CURRENT_LIST_DIR}/SessionManager.h)
target_link_libraries(zenta_test_session PUBLIC zenta_test_support PRIVATE PkgConfig::ZENTA_XSMP)

# zenta_test_helper(name SOURCES ... LIBS ... [FOR target...]): a program the
# tests start in the place of another program or workstation, built beside
# the tests (FOR: the targets that start it). It takes the suite's file
# modes before its main() runs (HelperFileModes.cpp), as every program of the
# suite does: run as another account of the office, it leaves the data
# folder the office group's. Sources are relative to the calling file's folder.
function(zenta_test_helper name)
  cmake_parse_arguments(Z "" "" "SOURCES;LIBS;FOR" ${ARGN})
  list(TRANSFORM Z_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${Z_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/HelperFileModes.cpp)
  target_link_libraries(${name} PRIVATE zenta_qt zenta_platform ${Z_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(target ${Z_FOR})
    add_dependencies(${target} ${name})
  endforeach()
endfunction()

# Holds a shared block or a file as another program would (HolderProcess).
zenta_test_helper(zenta-test-holder SOURCES zenta_test_holder.cpp FOR zenta_test_support)

# Deletes a patient as another workstation's Delete does (PatientRemover).
zenta_test_helper(zenta-test-patient-remover SOURCES patient_remover.cpp LIBS zenta_shared FOR zenta_test_support)

# Changes a patient as another workstation's Save does (PatientRemover).
zenta_test_helper(zenta-test-patient-changer SOURCES patient_changer.cpp LIBS zenta_shared FOR zenta_test_support)

# Writes a report as the programs write theirs, waiting half-way (ReportWriterProcess).
zenta_test_helper(zenta-test-report-writer SOURCES report_writer.cpp LIBS zenta_shared FOR zenta_test_support)
