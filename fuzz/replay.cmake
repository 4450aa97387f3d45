# The fuzz targets in the suite's own build: each built with the ordinary
# compiler from the same sources as the fuzzing build (linked with libFuzzer
# where the compiler has it, otherwise with ReplayMain.cpp), and its corpus
# replayed as a test. A target that stops building stops the build; an
# input that breaks a reader fails the tests.
set(zenta_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }
]] ZENTA_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

function(zenta_fuzz_target name)
  cmake_parse_arguments(Z "" "" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM Z_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
  add_executable(fuzz_${name} ${zenta_fuzz_dir}/fuzz_${name}.cpp ${Z_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE Qt6::Core ${Z_LIBS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(replay)
  if(ZENTA_HAVE_LIBFUZZER)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    # Each input of the corpus once, nothing new.
    set(replay -runs=0)
  else()
    target_sources(fuzz_${name} PRIVATE ${zenta_fuzz_dir}/ReplayMain.cpp)
  endif()
  # A reader that never ends on an input is ended by a limit of the
  # processor time it used (ten minutes, against a second or two that a
  # replay takes), not of the time it took, which a loaded machine or a
  # slow disk stretches without bound.
  add_test(NAME fuzz_${name} COMMAND prlimit --cpu=600 -- $<TARGET_FILE:fuzz_${name}> ${replay}
           ${zenta_fuzz_dir}/corpus/${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # CTest's backstop as for every test (cmake/Zenta.cmake).
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       TIMEOUT ${ZENTA_TEST_TIMEOUT})
endfunction()

include(${zenta_fuzz_dir}/targets.cmake)
