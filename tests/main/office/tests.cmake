zenta_test(tst_dlgcodes SOURCES tst_dlgcodes.cpp LIBS zenta_main_office)
# The screens, each hosted by the fixture of the main view (no program).
zenta_test(tst_mircal SOURCES tst_mircal.cpp LIBS zenta_main_office zenta_test_formhost)
zenta_test(tst_mailforms SOURCES tst_mailforms.cpp LIBS zenta_main_office zenta_main_patients zenta_test_formhost)
zenta_test(tst_officesetup SOURCES tst_officesetup.cpp LIBS zenta_main_office zenta_test_formhost)
# Random keys in every grid and box of the office screens and code lists.
zenta_test(tst_officekeys SHARES 2 SOURCES tst_officekeys.cpp LIBS zenta_main_app zenta_test_formhost)
