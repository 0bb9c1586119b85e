brimvel_test(tst_speech_tools)
brimvel_test(tst_chunked_transcription LIBS Qt6::Network)
