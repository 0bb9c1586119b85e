brimvel_test(tst_media_file_dialog UI ENV "BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
