zenta_test(tst_photostore SOURCES tst_photostore.cpp LIBS zenta_photo_store)
zenta_test(tst_referencelists SOURCES tst_referencelists.cpp LIBS zenta_photo_store)
zenta_test(tst_patientrows SOURCES tst_patientrows.cpp LIBS zenta_photo_store)
# The photo save and deletion stopped at a chosen moment, in a process of
# its own (tst_photostore kills it there).
add_executable(zenta-test-photo-saver ${CMAKE_CURRENT_LIST_DIR}/photo_saver.cpp)
target_link_libraries(zenta-test-photo-saver PRIVATE zenta_photo_store zenta_qt)
set_target_properties(zenta-test-photo-saver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(tst_photostore zenta-test-photo-saver)
