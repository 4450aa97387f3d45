zenta_test(tst_imagebutton SOURCES tst_imagebutton.cpp LIBS zenta_shared)
