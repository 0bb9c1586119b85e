brimvel_bench(bench_history_list UI LIBS Qt6::Test)
