brimvel_test(tst_hotkey_manager)
brimvel_test(tst_permissions)
brimvel_test(tst_permissions_live SOURCES tst_permissions.cpp SERVICES x11 pulse ENV "BRIMVEL_EXPECT_GRANTED=1")
