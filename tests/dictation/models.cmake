brimvel_test(tst_model_store LIBS Qt6::Network)
