brimvel_test(tst_startup_tasks LIBS Qt6::Network)
