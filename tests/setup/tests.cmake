zenta_test(tst_setup SOURCES tst_setup.cpp LIBS zenta_setup)
add_dependencies(tst_setup zenta-setup)
