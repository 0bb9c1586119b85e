#pragma once

#include <QObject>
#include <QString>

// A player of one note's audio: the engine's playback rules talk to this, so they can be run against a
// stand-in. Lives on the main thread once handed to the engine.
class NotePlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Seconds.
    virtual double duration() const = 0;
    virtual double currentTime() const = 0;
    // Clamped by the caller to [0, duration]. Keeps playing when playing.
    virtual void setCurrentTime(double seconds) = 0;
    virtual bool isPlaying() const = 0;
    // Plays from the current time; false when the audio output cannot be opened.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops the output; the current time stays where it was.
    virtual void stop() = 0;

Q_SIGNALS:
    // Played to the end by itself: isPlaying() is false and currentTime() is the duration.
    void finished();
};
