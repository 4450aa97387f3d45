zenta_benchmark(bench_scheduleload SOURCES bench_scheduleload.cpp LIBS zenta_scheduler_core zenta_setup zenta_benchdata)
# Two processes booking one room's slots for 60 s: check and write apart,
# then in one transaction (tries, slots booked, slots booked twice).
add_executable(bench_bookingrace ${CMAKE_CURRENT_LIST_DIR}/bench_bookingrace.cpp)
target_link_libraries(bench_bookingrace PRIVATE zenta_qt zenta_scheduler_core zenta_setup)
set_target_properties(bench_bookingrace PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
