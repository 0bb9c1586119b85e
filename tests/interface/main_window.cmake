brimvel_test(tst_main_window_state)
brimvel_test(tst_main_window UI SOURCES tst_main_window.cpp Screenshot.cpp)
