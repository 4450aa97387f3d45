# The claim's byte layout against golden files, and the claim screen and its
# dialogs hosted by the fixture of the main view (no program).
zenta_test(tst_electronicimage SOURCES tst_electronicimage.cpp LIBS zenta_main_billing)
zenta_test(tst_hcfasetup SOURCES tst_hcfasetup.cpp LIBS zenta_main_billing)
zenta_test(tst_formhcfa SOURCES tst_formhcfa.cpp LIBS zenta_main_billing zenta_test_formhost)
