brimvel_test(tst_direct_input)
brimvel_test(tst_delivery_decisions)
brimvel_test(tst_delivery_x11 SERVICES wm
  ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>;BRIMVEL_TEST_TEXTFIELD=$<TARGET_FILE:brimvel_test_textfield>")
brimvel_test(tst_delivery_atspi SERVICES wm atspi
  ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>;BRIMVEL_TEST_TEXTFIELD=$<TARGET_FILE:brimvel_test_textfield>")
target_compile_definitions(tst_delivery_atspi PRIVATE BRIMVEL_TEST_SUPPORT_DIR="${CMAKE_CURRENT_LIST_DIR}/../support")
target_compile_definitions(tst_delivery_x11 PRIVATE BRIMVEL_TEST_SUPPORT_DIR="${CMAKE_CURRENT_LIST_DIR}/../support")
