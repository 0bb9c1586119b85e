add_executable(brimvel_writer_leftovers_probe ${CMAKE_CURRENT_LIST_DIR}/writer_leftovers_probe.cpp)
target_link_libraries(brimvel_writer_leftovers_probe PRIVATE brimvel_core ${CMAKE_DL_LIBS})
# The probe's rename() stands in front of the C library's for Qt's calls too.
target_link_options(brimvel_writer_leftovers_probe PRIVATE "LINKER:--export-dynamic-symbol=rename")
brimvel_test(tst_writer_leftovers)
target_compile_definitions(tst_writer_leftovers PRIVATE
  WRITER_LEFTOVERS_PROBE="$<TARGET_FILE:brimvel_writer_leftovers_probe>")
add_dependencies(tst_writer_leftovers brimvel_writer_leftovers_probe)
