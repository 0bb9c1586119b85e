brimvel_test(tst_x11_hotkey SERVICES x11)
