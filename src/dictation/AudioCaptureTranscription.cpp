#include "dictation/AudioCapture.h"
#include "dictation/TranscriptionState.h"

void AudioCapture::processLongFileInChunks(const QString&, bool, double, std::function<void()> completion)
{
    if (completion)
        QMetaObject::invokeMethod(this, completion, Qt::QueuedConnection);
}
