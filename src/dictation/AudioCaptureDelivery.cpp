#include "dictation/AudioCapture.h"
#include "dictation/DeliveryState.h"

void AudioCapture::pasteToActiveApp(const QString&) { }
