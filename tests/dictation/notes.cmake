brimvel_test(tst_text_formatter)
brimvel_test(tst_note_json)
brimvel_test(tst_note_files)
brimvel_test(tst_notes_store ENV "BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
