brimvel_test(tst_number_text ENV "BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
brimvel_test(tst_preferences)
brimvel_test(tst_common_helpers)
brimvel_test(tst_atomic_file)
