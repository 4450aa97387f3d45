// The address sanitizer's own defaults for every program of a sanitizer
// build (CMakeLists.txt links this into each), under whatever the run sets
// in ASAN_OPTIONS; and no library is unloaded before its end.
//
// intercept_tls_get_addr=0: the runtime of gcc up to 13 (and clang up to
// 16) takes a thread's block of a loaded library's thread-local variables
// (Mesa's OpenGL driver, Qt's plugins) that happens to begin 16 bytes into
// a page for one of glibc 2.19, and reads the two words before it (the
// allocator's own header) as where the block lies and how long it is.
// LeakSanitizer's scan of the threads at the program's end then reads that
// made-up range and dies ("Tracer caught signal 11"), as often as a block
// lands there: in one program every run, in another never. Without the
// interception the blocks are still scanned, as the dynamic linker's own
// allocations, which the leak check counts as reachable.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// A library once loaded stays to the program's end. Qt unloads its plugins,
// and they Mesa's OpenGL driver, as the program ends, before LeakSanitizer's
// scan: blocks that only such a library's own variables held are then told
// as leaks of "<unknown module>" (two of 56 bytes at every normal end of the
// photo program), which no suppression can name. Kept loaded, what the
// library holds is seen as held, and a leak of its own is told by its name
// (tests/lsan.supp). This program's definition stands in for the C
// library's, for every library (CMakeLists.txt exports it).
extern "C" int dlclose(void *)
{
    return 0;
}
