brimvel_test(tst_telemetry LIBS Qt6::Network)
