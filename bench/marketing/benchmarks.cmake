zenta_benchmark(bench_marketingreports SOURCES bench_marketingreports.cpp LIBS zenta_marketing zenta_benchdata)
# The patient tracking report over every patient as the user waits for it:
# its first visible progress, a click stopping it in each part, its peak.
zenta_benchmark(bench_trackingreport SOURCES bench_trackingreport.cpp LIBS zenta_marketing zenta_benchdata)
# A large office's mailing from the mail dialog (letters, labels, the names
# file, the e-mail list) as its buttons run it, each run a process of its own.
zenta_benchmark(bench_mailruns SOURCES bench_mailruns.cpp LIBS zenta_marketing zenta_benchdata zenta_benchpdf)
