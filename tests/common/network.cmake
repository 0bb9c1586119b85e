brimvel_test(tst_bounded_reply LIBS Qt6::Network)
