brimvel_bench(bench_dashboard_tab UI LIBS Qt6::Test)
