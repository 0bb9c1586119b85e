# Programs the desktop tests start: a tiny EWMH window manager (services "wm") and the "other
# application" that receives delivered text.
add_executable(brimvel_test_wm ${CMAKE_CURRENT_LIST_DIR}/wm/TestWindowManager.cpp)
target_link_libraries(brimvel_test_wm PRIVATE X11::X11)

add_executable(brimvel_test_textfield ${CMAKE_CURRENT_LIST_DIR}/textfield/TestTextField.cpp)
target_link_libraries(brimvel_test_textfield PRIVATE Qt6::Widgets)
