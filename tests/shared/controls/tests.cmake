zenta_test(tst_controls RUNNER
  SOURCES tst_imagebutton.cpp tst_colorlabel.cpp tst_scrolldialog.cpp tst_multicolumncombo.cpp tst_growingarray.cpp
  LIBS zenta_shared)
# The list box clicked through a real X server of the test's own.
zenta_test(tst_multicolumncomboonx SOURCES tst_multicolumncomboonx.cpp LIBS zenta_shared zenta_test_realinput)
