brimvel_test(tst_dashboard_calculator ENV "TZ=Europe/Berlin;BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
brimvel_test(tst_dashboard_stats_store ENV "TZ=Europe/Berlin")
brimvel_test(tst_chart_geometry)
brimvel_test(tst_dashboard_view UI SOURCES tst_dashboard_view.cpp ../interface/Screenshot.cpp
  ENV "TZ=Europe/Berlin;BRIMVEL_TEST_LOCALE=ru_RU.UTF-8")
