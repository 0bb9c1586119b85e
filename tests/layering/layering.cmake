# Reads every file under src/ and fails on an include of a higher layer that is not a listed exception,
# or on a listed exception that no longer occurs.
brimvel_test(tst_layering)
target_compile_definitions(tst_layering PRIVATE
  BRIMVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  LAYERING_EXCEPTIONS="${CMAKE_CURRENT_LIST_DIR}/known-exceptions.txt")
