zenta_test(tst_glarithmetic SOURCES tst_glarithmetic.cpp LIBS zenta_photo_gl)
zenta_test(tst_bitmapfile SOURCES tst_bitmapfile.cpp LIBS zenta_photo_gl)
