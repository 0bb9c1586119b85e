#pragma once

#include "dictation/NotePlayer.h"

#include <QAudio>
#include <QAudioFormat>
#include <QPointer>
#include <memory>

class QAudioSink;
class WavStreamDevice;

// Plays a WAV file through the default audio output, streamed from the file a block at a time, so an
// hour-long note costs no more memory than a short one. The audio output is opened on first play and
// kept open across pauses and seeks: a seek repositions the file under the running output, so it costs
// no round trip to the sound server (the output then plays the little it had already buffered first).
class StreamingNotePlayer : public NotePlayer {
    Q_OBJECT
public:
    // Nothing when the file cannot be read as audio.
    static std::unique_ptr<StreamingNotePlayer> open(const QString& path);
    ~StreamingNotePlayer() override;

    double duration() const override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    bool isPlaying() const override { return m_playing; }
    bool play() override;
    void pause() override;
    void stop() override;

private:
    explicit StreamingNotePlayer(WavStreamDevice* device);
    qint64 outputUSecs() const;
    void onStateChanged(QAudio::State state);

    WavStreamDevice* m_device;
    QPointer<QAudioSink> m_sink; // closed at quit, whether or not the player is still there
    QAudioFormat m_format;
    bool m_playing = false;
    // While the output runs: the file position it was last (re)started from and the output's clock then.
    // The clock stays in whole microseconds, so the time played since the base is never below zero and
    // the playhead right after a seek is exactly where it was put.
    double m_base = 0;
    qint64 m_outputAtBase = 0;
    // Where a paused or stopped player stands.
    double m_position = 0;
    bool m_stopping = false;
};
