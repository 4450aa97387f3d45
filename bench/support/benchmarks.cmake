# The shared generator of data folders for the benchmarks: a library the
# benchmarks link, and the command zenta-benchdata DIR --patients N. The
# library also runs a long benchmark's parts and ends the programs it
# started (BenchRun.h).
add_library(zenta_benchdata STATIC ${CMAKE_CURRENT_LIST_DIR}/BenchData.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchData.h
  ${CMAKE_CURRENT_LIST_DIR}/BenchRun.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchRun.h
  ${CMAKE_CURRENT_LIST_DIR}/BenchChild.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchChild.h)
target_link_libraries(zenta_benchdata PUBLIC zenta_qt zenta_setup)
# The long documents' pages made by bare libhpdf, the baseline of the
# letters, labels and tracking report (BenchPdf.h).
add_library(zenta_benchpdf STATIC ${CMAKE_CURRENT_LIST_DIR}/BenchPdf.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchPdf.h)
target_link_libraries(zenta_benchpdf PUBLIC zenta_qt zenta_shared zenta_benchdata hpdf::hpdf)
add_executable(zenta-benchdata ${CMAKE_CURRENT_LIST_DIR}/zenta_benchdata.cpp)
target_link_libraries(zenta-benchdata PRIVATE zenta_benchdata)
set_target_properties(zenta-benchdata PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
