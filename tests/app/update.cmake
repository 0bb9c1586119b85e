brimvel_test(tst_update_check LIBS Qt6::Network)
