#include "app/UpdateState.h"
#include "dictation/AudioCapture.h"

void AudioCapture::checkUpdates(bool) { }
void AudioCapture::downloadAndInstallUpdate() { }
void AudioCapture::cancelUpdateDownload() { }
