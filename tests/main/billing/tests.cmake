zenta_test(tst_billingrecords SOURCES tst_billingrecords.cpp LIBS zenta_main_billing)
# The screens, each hosted by the fixture of the main view (no program).
zenta_test(tst_formfinance SOURCES tst_formfinance.cpp LIBS zenta_main_billing zenta_test_formhost)
zenta_test(tst_formcharges SOURCES tst_formcharges.cpp LIBS zenta_main_billing zenta_test_formhost zenta_setup)
zenta_test(tst_formquotes SOURCES tst_formquotes.cpp LIBS zenta_main_billing zenta_test_formhost)
zenta_test(tst_formchargescompany SOURCES tst_formchargescompany.cpp LIBS zenta_main_billing zenta_test_formhost)
# The HCFA 1500 claim: its byte layout against golden files, its set-up
# dialog, and the claim screen hosted by the fixture of the main view (no
# program), in one program.
zenta_test(tst_hcfaclaim RUNNER
  SOURCES tst_electronicimage.cpp tst_hcfasetup.cpp tst_formhcfa.cpp
  LIBS zenta_main_billing zenta_test_formhost)
