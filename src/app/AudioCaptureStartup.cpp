#include "dictation/AudioCapture.h"

void AudioCapture::scheduleStartupTasks() { }
