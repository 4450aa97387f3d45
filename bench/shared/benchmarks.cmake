zenta_benchmark(bench_multicolumncombo SOURCES bench_multicolumncombo.cpp LIBS zenta_shared)
zenta_benchmark(bench_letters SOURCES bench_letters.cpp LIBS zenta_shared hpdf::hpdf)
