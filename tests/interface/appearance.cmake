brimvel_test(tst_live_appearance UI SOURCES tst_live_appearance.cpp Screenshot.cpp ../dictation/MediaSamples.cpp
  LIBS Qt6::Network TIMEOUT 300)
