# Telemetry events of the disconnection path go to a closed loopback port, never outside.
brimvel_test(tst_recording_meter)
brimvel_test(tst_recording_state ENV "BRIMVEL_SERVER_URL=http://127.0.0.1:9")
brimvel_test(tst_recording_pulse SERVICES pulse TIMEOUT 60 ENV "BRIMVEL_SERVER_URL=http://127.0.0.1:9")
brimvel_test(tst_microphone_store SERVICES pulse)
brimvel_test(tst_escape_key_monitor UI SERVICES x11 ENV "BRIMVEL_SERVER_URL=http://127.0.0.1:9")
