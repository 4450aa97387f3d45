# The real photo program beside the console and the main program.
zenta_test(tst_photoprogram SOURCES tst_photoprogram.cpp LIBS zenta_photo_store)
add_dependencies(tst_photoprogram ZentaPhoto Zenta Zenta_Console)
zenta_test(tst_photoview SOURCES tst_photoview.cpp LIBS zenta_photo_shell)
zenta_test(tst_dlgprocedures SOURCES tst_dlgprocedures.cpp LIBS zenta_photo_shell)
zenta_test(tst_dlgsetup SOURCES tst_dlgsetup.cpp LIBS zenta_photo_shell)
# A patient deleted at another workstation (a process of its own) while the
# photo program shows the patient.
zenta_test(tst_photoremovedpatient SOURCES tst_photoremovedpatient.cpp LIBS zenta_photo_shell)
# Another workstation's patients (processes of their own) while the photo
# program holds typing: nothing asked, reset or lost, nothing it stored undone.
zenta_test(tst_phototypingkept SOURCES tst_phototypingkept.cpp LIBS zenta_photo_shell)
# Random keys in the grids of the photo program's dialogs, with their saves.
zenta_test(tst_photokeys SOURCES tst_photokeys.cpp LIBS zenta_photo_shell)
# Every way out of every photo dialog after typing: kept, stored or asked.
zenta_test(tst_photowaysout SOURCES tst_photowaysout.cpp LIBS zenta_photo_shell)
# A failed save of the add/modify dialog (a full disk of its own, a database
# held by another process) keeps what was entered.
zenta_test(tst_photofailedsave SOURCES tst_photofailedsave.cpp LIBS zenta_photo_shell)
# Another workstation (a process of its own) stores a record while the photo
# program's user types in it: the patient, a photo's note, the personnel,
# the procedures. Save keeps what each side did and tells a field both
# changed.
zenta_test(tst_photochangedelsewhere SOURCES tst_photochangedelsewhere.cpp LIBS zenta_photo_shell)
