brimvel_test(tst_ai_markdown)
brimvel_test(tst_ai_service LIBS Qt6::Network)
