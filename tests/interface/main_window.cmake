brimvel_test(tst_main_window_state)
brimvel_test(tst_main_window UI SOURCES tst_main_window.cpp Screenshot.cpp)
brimvel_test(tst_history_widgets UI SOURCES tst_history_widgets.cpp Screenshot.cpp)
