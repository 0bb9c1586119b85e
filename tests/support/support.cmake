brimvel_test(tst_loopback_http_server LIBS Qt6::Network)
