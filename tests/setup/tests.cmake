zenta_test(tst_setup SOURCES tst_setup.cpp LIBS zenta_setup)
# The set-up registers the main program beside it for profile files.
add_dependencies(tst_setup zenta-setup Zenta)
zenta_test(tst_claimpicture SOURCES tst_claimpicture.cpp LIBS zenta_setup)
zenta_test(tst_modulepictures SOURCES tst_modulepictures.cpp LIBS zenta_setup)
zenta_test(tst_lookupindexes SOURCES tst_lookupindexes.cpp LIBS zenta_setup)
