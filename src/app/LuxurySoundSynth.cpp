#include "app/LuxurySoundSynth.h"

LuxurySoundSynth& LuxurySoundSynth::shared()
{
    static LuxurySoundSynth* instance = new LuxurySoundSynth;
    return *instance;
}

LuxurySoundSynth::LuxurySoundSynth() = default;

void LuxurySoundSynth::play(Sound) { }
void LuxurySoundSynth::stopAll() { }

void LuxurySoundSynth::playExclusive(Sound sound)
{
    stopAll();
    play(sound);
}
