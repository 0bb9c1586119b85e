/*
 * Looks for the output whose id equals the sound server's default sink name; without a name or a
 * match, the media layer's default is returned.
 */
#include "app/SoundOutput.h"

#include "platform/pulse/PulseSources.h"

#include <QMediaDevices>

namespace SoundOutput {

QAudioDevice device()
{
    if (const auto sink = PulseSources::shared().defaultSinkName()) {
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (QString::fromUtf8(d.id()) == *sink)
                return d;
    }
    return QMediaDevices::defaultAudioOutput();
}

} // namespace SoundOutput
