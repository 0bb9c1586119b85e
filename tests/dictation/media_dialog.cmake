brimvel_test(tst_media_file_dialog UI ENV "BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
# Once more under an English system: Qt's texts in the dialogs follow the interface either way.
get_test_property(tst_media_file_dialog ENVIRONMENT media_dialog_env)
string(REPLACE "BRIMVEL_TEST_LOCALE=ru_RU.UTF-8" "BRIMVEL_TEST_LOCALE=en_US.UTF-8" media_dialog_env "${media_dialog_env}")
add_test(NAME tst_media_file_dialog_en_system
  COMMAND ${BRIMVEL_WITH_SERVICES} -- $<TARGET_FILE:tst_media_file_dialog>)
set_tests_properties(tst_media_file_dialog_en_system PROPERTIES TIMEOUT 120 ENVIRONMENT "${media_dialog_env}")
