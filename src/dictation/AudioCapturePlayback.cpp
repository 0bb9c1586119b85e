#include "dictation/AudioCapture.h"
#include "dictation/PlaybackState.h"

void AudioCapture::preloadAudio(const QUuid&) { }
void AudioCapture::toggleSyncedPlayback(const QUuid&) { }
void AudioCapture::seekSynced(double, const QUuid&) { }
void AudioCapture::stopSyncedPlayback() { }
void AudioCapture::toggleAudioPlayback(const TranscriptionItem&) { }
