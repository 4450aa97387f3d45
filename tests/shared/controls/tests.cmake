zenta_test(tst_controls RUNNER
  SOURCES tst_imagebutton.cpp tst_colorlabel.cpp tst_scrolldialog.cpp tst_multicolumncombo.cpp
  LIBS zenta_shared)
