zenta_test(tst_photostore SOURCES tst_photostore.cpp LIBS zenta_photo_store)
