brimvel_test(tst_media_converters SOURCES tst_media_converters.cpp MediaSamples.cpp)
brimvel_test(tst_media_import SOURCES tst_media_import.cpp MediaSamples.cpp)
brimvel_test(tst_note_playback SOURCES tst_note_playback.cpp MediaSamples.cpp SERVICES pulse)
