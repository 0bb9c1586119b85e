#include "dictation/AudioCapture.h"
#include "dictation/ImportState.h"

void AudioCapture::importAndTranscribeFile() { }
void AudioCapture::importFiles(const QList<QUrl>&) { }
