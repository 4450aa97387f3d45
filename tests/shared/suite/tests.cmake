zenta_test(tst_suite RUNNER
  SOURCES tst_datafolderaccess.cpp tst_datafolderpath.cpp tst_networkmonitor.cpp tst_sharedblock.cpp
          tst_suiteservices.cpp
  LIBS zenta_shared)
# Every write of the programs into a folder of the data folder, with a link
# put in the folder's place (the writers of the programs' own libraries).
zenta_test(tst_suitewrites SOURCES tst_suitewrites.cpp
  LIBS zenta_shared zenta_main_billing zenta_main_shell zenta_photo_store)
