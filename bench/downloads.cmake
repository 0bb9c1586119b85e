# Served by the tests' loopback server, so built with the tests.
if(TARGET brimvel_testsupport)
  brimvel_bench(bench_downloads LIBS brimvel_testsupport)
endif()
