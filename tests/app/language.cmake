# A stand-in for the relaunched program: it writes the arguments it received, one per line, to the file
# named by RELAUNCH_PROBE_OUT.
add_executable(brimvel_relaunch_probe ${CMAKE_CURRENT_LIST_DIR}/relaunch_probe.cpp)
brimvel_test(tst_language_settings)
target_compile_definitions(tst_language_settings PRIVATE RELAUNCH_PROBE="$<TARGET_FILE:brimvel_relaunch_probe>")
add_dependencies(tst_language_settings brimvel_relaunch_probe)
