brimvel_test(tst_dashboard_calculator ENV "TZ=Europe/Berlin;BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
brimvel_test(tst_dashboard_stats_store ENV "TZ=Europe/Berlin")
brimvel_test(tst_chart_geometry)
