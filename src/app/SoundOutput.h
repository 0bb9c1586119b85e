#pragma once

#include <QAudioDevice>

// Where interface sounds are played: the sound server's default sink (the media layer's own "default"
// is merely the first sink it lists), else the media layer's choice.
namespace SoundOutput {
QAudioDevice device();
}
