# The screens, each hosted by the fixture of the main view (no program).
zenta_test(tst_progressnotes SOURCES tst_progressnotes.cpp LIBS zenta_main_patients zenta_test_formhost)
zenta_test(tst_formvisitinfo SOURCES tst_formvisitinfo.cpp LIBS zenta_main_patients zenta_test_formhost)
zenta_test(tst_formprofile SOURCES tst_formprofile.cpp LIBS zenta_main_patients zenta_test_formhost)
zenta_test(tst_patientinformation SOURCES tst_patientinformation.cpp LIBS zenta_main_patients zenta_test_formhost)
zenta_test(tst_appointmenthistory SOURCES tst_appointmenthistory.cpp LIBS zenta_main_patients)

# Saves new patients through the patient screen's own save, as one
# workstation; the concurrency test runs two at once.
zenta_test(tst_patientconcurrency SOURCES tst_patientconcurrency.cpp LIBS zenta_platform)
zenta_test_helper(zenta-test-patient-saver SOURCES patient_saver.cpp LIBS zenta_main_patients zenta_test_formhost
  FOR tst_patientconcurrency)

# The grids' list cells clicked through a real X server of the test's own.
zenta_test(tst_gridlistsonx SOURCES tst_gridlistsonx.cpp
  LIBS zenta_main_patients zenta_main_billing zenta_main_office zenta_test_formhost zenta_test_realinput)
