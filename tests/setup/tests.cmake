zenta_test(tst_setup SOURCES tst_setup.cpp LIBS zenta_setup)
# The set-up registers the main program beside it for profile files.
add_dependencies(tst_setup zenta-setup Zenta)
zenta_test(tst_lookupindexes SOURCES tst_lookupindexes.cpp LIBS zenta_setup)
