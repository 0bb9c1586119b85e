brimvel_test(tst_xdg_open)
