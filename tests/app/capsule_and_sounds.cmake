brimvel_test(tst_interface_sounds SERVICES pulse)
brimvel_test(tst_overlay_presenter)
brimvel_test(tst_overlay_views UI)
brimvel_test(tst_capsule_screen
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/../fixtures/screens/two-screens.json")
