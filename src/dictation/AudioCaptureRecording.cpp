#include "dictation/AudioCapture.h"
#include "dictation/RecordingState.h"

void AudioCapture::toggleRecording() { }
void AudioCapture::startRecording(std::function<bool()>) { }
void AudioCapture::stopRecording() { }
void AudioCapture::cancelRecording() { }
void AudioCapture::setUpRecordingObservers() { }
