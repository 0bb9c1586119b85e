brimvel_test(tst_kit_controls UI)
brimvel_test(tst_dropdown UI)
brimvel_test(tst_dropdown_x11 UI SERVICES x11)
brimvel_test(tst_kit_gallery UI SOURCES tst_kit_gallery.cpp KitGallery.cpp Screenshot.cpp)
