brimvel_test(tst_hotkey_wiring)
brimvel_test(tst_single_instance LIBS Qt6::Network)
brimvel_test(tst_app_commands UI)
brimvel_test(tst_brimvel_app UI SERVICES x11 pulse)
