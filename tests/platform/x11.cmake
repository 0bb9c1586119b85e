brimvel_test(tst_x11_hotkey SERVICES x11)
brimvel_test(tst_hotkey_capture_x11 SERVICES wm ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>")
brimvel_test(tst_window_hints_x11 UI SERVICES wm ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>")
brimvel_test(tst_capsule_wm_x11 UI SERVICES wm WINDOW_MANAGERS openbox xfwm4
  ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>;BRIMVEL_TEST_TEXTFIELD=$<TARGET_FILE:brimvel_test_textfield>")
