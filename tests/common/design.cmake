brimvel_test(tst_palette)
brimvel_test(tst_appearance_portal SERVICES dbus)
brimvel_test(tst_motion)
brimvel_test(tst_icon_registry)
