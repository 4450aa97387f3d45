zenta_test(tst_photostore SHARES 2 SOURCES tst_photostore.cpp LIBS zenta_photo_store)
zenta_test(tst_referencelists SOURCES tst_referencelists.cpp LIBS zenta_photo_store)
zenta_test(tst_patientrows SOURCES tst_patientrows.cpp LIBS zenta_photo_store)
# The photo save and deletion stopped at a chosen moment, in a process of
# its own (tst_photostore and tst_photoprogram kill it there).
zenta_test_helper(zenta-test-photo-saver SOURCES photo_saver.cpp LIBS zenta_photo_store
  FOR tst_photostore tst_photoprogram tst_groupfilemodes)
