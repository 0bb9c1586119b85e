brimvel_bench(bench_media_import)
target_compile_definitions(bench_media_import PRIVATE BRIMVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
