brimvel_test(tst_logs_filter)
brimvel_test(tst_settings_view UI SOURCES tst_settings_view.cpp ../interface/Screenshot.cpp ../dictation/MediaSamples.cpp)
brimvel_test(tst_logs_view UI SOURCES tst_logs_view.cpp ../interface/Screenshot.cpp)
brimvel_test(tst_start_screens UI SOURCES tst_start_screens.cpp ../interface/Screenshot.cpp)
brimvel_test(tst_settings_hotkey_x11 UI SERVICES wm ENV "BRIMVEL_TEST_WM=$<TARGET_FILE:brimvel_test_wm>")
brimvel_test(tst_ai_cards UI SOURCES tst_ai_cards.cpp ../interface/Screenshot.cpp SERVICES keyring LIBS Qt6::Network)
brimvel_test(tst_ai_cards_no_keyring UI SOURCES tst_ai_cards.cpp ../interface/Screenshot.cpp LIBS Qt6::Network
  ENV "BRIMVEL_EXPECT_NO_KEYRING=1")
brimvel_test(tst_prompt_views UI SOURCES tst_prompt_views.cpp ../interface/Screenshot.cpp)
brimvel_test(tst_text_fit UI SOURCES tst_text_fit.cpp ../interface/Screenshot.cpp ../interface/TextFitCheck.cpp
  LIBS Qt6::Network)
