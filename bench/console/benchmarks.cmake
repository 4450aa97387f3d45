# Every program's start from the console's button, the real executables on
# generated offices, against a bare Qt window and the main program's start.
zenta_benchmark(bench_programstart SOURCES bench_programstart.cpp LIBS zenta_platform zenta_benchdata)
target_compile_definitions(bench_programstart PRIVATE ZENTA_PROGRAM_DIR="$<TARGET_FILE_DIR:Zenta_Console>")
add_dependencies(bench_programstart Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
