brimvel_test(tst_text_units LIBS Qt6::Concurrent)
