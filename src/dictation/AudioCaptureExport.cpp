#include "dictation/AudioCapture.h"

void AudioCapture::exportTranscription(const TranscriptionItem&, const QString&) { }
