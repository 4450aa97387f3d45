# The HCFA 1500 claim: its byte layout against golden files, its set-up
# dialog, and the claim screen hosted by the fixture of the main view (no
# program), in one program.
zenta_test(tst_hcfaclaim RUNNER
  SOURCES tst_electronicimage.cpp tst_hcfasetup.cpp tst_formhcfa.cpp
  LIBS zenta_main_billing zenta_test_formhost)
