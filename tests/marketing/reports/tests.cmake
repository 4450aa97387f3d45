# The report builders and the report prints.
zenta_test(tst_marketingreports RUNNER SOURCES tst_marketingreports.cpp tst_reportprint.cpp tst_reportsteps.cpp LIBS zenta_test_marketing)
# The main dialog, driven as a user would.
zenta_test(tst_marketingdialog SOURCES tst_marketingdialog.cpp LIBS zenta_test_marketing)
# Random keys in every grid and box of the marketing dialog.
zenta_test(tst_marketingkeys SOURCES tst_marketingkeys.cpp LIBS zenta_test_marketing)
