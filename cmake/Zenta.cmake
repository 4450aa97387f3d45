# Helpers that keep every folder's CMakeLists.txt short and every target
# compiled the same way.
#
# No precompiled header: each file includes the Qt headers it uses, which
# costs a third of the processor time of a shared precompiled header (whose
# gigabyte-sized image every compile maps in) and lets the compiler cache
# serve every file.

add_library(zenta_qt INTERFACE)
target_link_libraries(zenta_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
  Qt6::Network Qt6::PrintSupport)
target_compile_options(zenta_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(zenta_qt INTERFACE ${PROJECT_SOURCE_DIR})


# zenta_library(name SOURCES ... LIBS ...)
function(zenta_library name)
  cmake_parse_arguments(Z "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${Z_SOURCES})
  target_link_libraries(${name} PUBLIC zenta_qt ${Z_LIBS})
endfunction()

# zenta_folder_library(name [RECURSE] [EXCLUDE regex] LIBS ... [EXTRA ...]): a
# library of every .cpp/.h of the calling folder (and its sub-folders with
# RECURSE), leaving out main.cpp and the files EXCLUDE matches. A new file
# needs no edit of a list: re-running the build picks it up.
function(zenta_folder_library name)
  cmake_parse_arguments(Z "RECURSE" "EXCLUDE" "LIBS;EXTRA" ${ARGN})
  if(Z_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/main[.]cpp$")
  if(Z_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${Z_EXCLUDE}")
  endif()
  zenta_library(${name} SOURCES ${srcs} ${Z_EXTRA} LIBS ${Z_LIBS})
  # A file added to the folder must be scanned by moc even in a build that
  # already ran it; moc's step only looks again at files it knew, so a
  # changed list of files makes it run afresh.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL "${srcs}")
    file(WRITE ${list_file} "${srcs}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# zenta_program(name SOURCES ... LIBS ...)
function(zenta_program name)
  cmake_parse_arguments(Z "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE zenta_qt ${Z_LIBS})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# What ends a test program that is stuck is its own watch, which looks at
# what it does, not at the time (tests/support/TestRun.cpp): it ends one
# whose threads did nothing for ten minutes, with the trace of every
# thread. CTest's limit is the backstop behind it, for a watch that failed:
# far above the longest test program (or share) on a loaded machine of two
# processors (a few minutes) and above the watch's own ten minutes after
# it, so that a watch that works always speaks first; and well inside what
# a run of CI may take, which a broken watch would otherwise hold to its end.
# A slow machine (a set-up that syncs every file beside a large copy takes
# several times its time) sets more.
set(ZENTA_TEST_TIMEOUT 1200 CACHE STRING "Seconds after which CTest ends a test program (a backstop behind its own watch)")

# zenta_test(tst_name [RUNNER] [SHARES n] SOURCES ... LIBS ... [LABELS ...])
# Called only from tests/CMakeLists.txt and the files it includes: QtTest
# defines the binary folder of the target, and all tests share one folder
# beside each other. Sources are relative to the calling file's folder.
# RUNNER: the sources hold several test classes (tests/support/TestRunner.h)
# run by one main(): one program, one link and one CTest for a folder's
# small tests.
# SHARES n: a long program is n CTest tests, tst_name-1ofn ..., each running
# one share of its test functions' rows (-share K/n, tests/support/TestMain.h),
# so that the jobs run them side by side and no one program is the run's
# longest path. Its main() goes through ztest::execTests. CTest starts them
# first, before it has measured any test (a new build folder, as in CI): a
# long one started last would end the run alone.
function(zenta_test name)
  cmake_parse_arguments(Z "RUNNER" "SHARES" "SOURCES;LIBS;LABELS" ${ARGN})
  list(TRANSFORM Z_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  if(Z_RUNNER)
    list(APPEND Z_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/TestRunnerMain.cpp)
  endif()
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE zenta_qt Qt6::Test zenta_test_support zenta_test_start ${Z_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(tests)
  if(Z_SHARES)
    foreach(share RANGE 1 ${Z_SHARES})
      add_test(NAME ${name}-${share}of${Z_SHARES} COMMAND ${name} -share ${share}/${Z_SHARES}
               WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      list(APPEND tests ${name}-${share}of${Z_SHARES})
    endforeach()
    set_tests_properties(${tests} PROPERTIES COST 60)
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(tests ${name})
  endif()
  # The program makes its own temporary, runtime and home folders
  # (TestRun.cpp): tests run side by side never share a settings file.
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${ZENTA_TEST_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZENTA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ZENTA_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;ZENTA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(Z_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${Z_LABELS}")
  endif()
endfunction()
