#pragma once

#include <QObject>

// The six synthesized interface sounds. Callers check AudioCapture::soundEnabled() themselves, then call
// playExclusive() (which stops every sound and plays the one asked for).
class LuxurySoundSynth : public QObject {
    Q_OBJECT
public:
    enum class Sound { Start, Success, Cancel, Copy, Delete, Warning };

    static LuxurySoundSynth& shared();

    void play(Sound sound);
    void stopAll();
    // stopAll() then play(sound).
    void playExclusive(Sound sound);

private:
    LuxurySoundSynth();
};
