brimvel_bench(bench_app_start UI)
