#pragma once

#include <QObject>
#include <QThreadPool>
#include <QUuid>
#include <optional>

class NoteAudio;
class NotePlayer;
class QTimer;

// Playback of a note's audio: one player, preloaded for the note about to be played or in use, the
// synchronised playback with its playhead timer (100 ms), and the plain listen toggle. Owns the state the
// engine publishes (playingItemId, playheadTime, isPlayerPlaying). Main thread; a preload makes its
// player on a pool of its own, which the destructor waits for: the job calls into the note audio it was
// handed, which must not be gone under it.
class NotePlayback : public QObject {
    Q_OBJECT
public:
    explicit NotePlayback(NoteAudio& audio, QObject* parent = nullptr);
    ~NotePlayback() override;

    std::optional<QUuid> playingItemId() const { return m_playingItemId; }
    double playheadTime() const { return m_playheadTime; }
    bool isPlayerPlaying() const { return m_isPlayerPlaying; }

    void preloadAudio(const QUuid& id);
    void toggleSyncedPlayback(const QUuid& id);
    void seekSynced(double time, const QUuid& id);
    void stopSyncedPlayback();
    void toggleAudioPlayback(const QUuid& id);

    // The player, preloaded or in use (tests look at it).
    NotePlayer* player() const { return m_audioPlayer; }
    // The note whose player was last asked to be prepared; cleared once a playback used it.
    const std::optional<QUuid>& preloadedPlayerId() const { return m_preloadedPlayerId; }
    // The note of the player a preload put in place (and nothing else since).
    const std::optional<QUuid>& preloadInstalledFor() const { return m_preloadInstalledFor; }
    bool isPlayheadTimerRunning() const { return m_playbackTimer != nullptr; }
    // Waits until the preloads asked for so far have made their players (their hand-over to the main
    // thread is posted, not yet run); false when they took longer than `msecs`.
    bool waitForPreloads(int msecs) { return m_preloads.waitForDone(msecs); }

Q_SIGNALS:
    void playingItemIdChanged();
    void playheadTimeChanged();
    void isPlayerPlayingChanged();

private:
    // Every assignment publishes, also an unchanged one.
    void setPlayingItemId(const std::optional<QUuid>& v);
    void setPlayheadTime(double v);
    void setIsPlayerPlaying(bool v);

    NotePlayer* makePlayer(const QString& path);
    // Makes `player` the one in use; the one it replaces is released.
    void replacePlayer(NotePlayer* player);
    void watchForEnd(NotePlayer* player);
    void clearTimer();
    void startPlaybackTimer(const QUuid& id);
    void playheadTick(const QUuid& id);

    NoteAudio& m_audio;

    std::optional<QUuid> m_playingItemId;
    double m_playheadTime = 0;
    bool m_isPlayerPlaying = false;

    NotePlayer* m_audioPlayer = nullptr;
    std::optional<QUuid> m_preloadedPlayerId;
    // The note of the player the preload put into m_audioPlayer (and nothing else since).
    std::optional<QUuid> m_preloadInstalledFor;
    QTimer* m_playbackTimer = nullptr;
    // The plain toggle is playing (no timer watches for the end).
    bool m_plainPlayback = false;
    QThreadPool m_preloads;
};
