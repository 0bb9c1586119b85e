#include "common/MainThread.h"
#include "dictation/AudioCapture.h"
#include "dictation/AudioCaptureAreas.h"
#include "dictation/PlaybackState.h"
#include "dictation/StreamingNotePlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

// A stopped player within this much of its end has played to the end.
constexpr double endTolerance = 0.05;
constexpr int playheadIntervalMs = 100;

// Holds a player made off the main thread until the main thread takes it; released otherwise. On the
// player's own thread it is deleted at once: the last holder may be a hand-off that the application
// drops while it quits, when posting an event (deleteLater) would wait on the lock the quitting
// application holds.
struct PendingPlayer {
    NotePlayer* player = nullptr;
    ~PendingPlayer()
    {
        if (!player)
            return;
        if (player->thread() == QThread::currentThread())
            delete player;
        else
            player->deleteLater();
    }
};

std::optional<QString> noteAudio(AudioCapture& engine, const QUuid& id)
{
    PlaybackState& state = engine.playbackState();
    return state.audioLocation ? state.audioLocation(id) : engine.audioFileURL(id);
}

NotePlayer* makePlayer(AudioCapture& engine, const QString& path)
{
    PlaybackState& state = engine.playbackState();
    std::unique_ptr<NotePlayer> player = state.makePlayer ? state.makePlayer(path) : StreamingNotePlayer::open(path);
    return player.release();
}

void clearTimer(PlaybackState& state)
{
    if (!state.playbackTimer)
        return;
    // The timer may be the one calling us: let its own emission finish before it goes.
    state.playbackTimer->stop();
    state.playbackTimer->deleteLater();
    state.playbackTimer = nullptr;
}

// The end of a plain playback clears its state: nothing else would, and the listen button would stay
// on "pause" over silence. Synchronised playback is ended by its timer.
void watchForEnd(AudioCapture& engine, NotePlayer* player)
{
    QObject::connect(player, &NotePlayer::finished, &engine, [&engine, player] {
        PlaybackState& state = engine.playbackState();
        if (state.audioPlayer != player || !state.plainPlayback)
            return;
        state.plainPlayback = false;
        AudioCaptureAreas::setPlayingItemId(engine, std::nullopt);
        AudioCaptureAreas::setIsPlayerPlaying(engine, false);
    });
}

void startPlaybackTimer(AudioCapture& engine, const QUuid& id);

void playheadTick(AudioCapture& engine, const QUuid& id)
{
    PlaybackState& state = engine.playbackState();
    NotePlayer* player = state.audioPlayer;
    if (!player || engine.playingItemId() != id) {
        clearTimer(state);
        return;
    }
    if (player->isPlaying()) {
        AudioCaptureAreas::setPlayheadTime(engine, player->currentTime());
        return;
    }
    const double duration = player->duration();
    if (duration > 0 && player->currentTime() >= duration - endTolerance)
        engine.stopSyncedPlayback();
    else
        clearTimer(state); // paused or stopped from elsewhere: the rest of the state stays
}

void startPlaybackTimer(AudioCapture& engine, const QUuid& id)
{
    PlaybackState& state = engine.playbackState();
    clearTimer(state);
    state.plainPlayback = false;
    auto* timer = new QTimer(&engine);
    timer->setInterval(playheadIntervalMs);
    QObject::connect(timer, &QTimer::timeout, &engine, [&engine, id] { playheadTick(engine, id); });
    timer->start();
    state.playbackTimer = timer;
}

} // namespace

PlaybackState::PlaybackState() = default;

PlaybackState::~PlaybackState()
{
    delete audioPlayer;
}

void PlaybackState::replacePlayer(NotePlayer* player)
{
    if (audioPlayer && audioPlayer != player)
        audioPlayer->deleteLater();
    audioPlayer = player;
    preloadInstalledFor.reset();
}

void AudioCapture::preloadAudio(const QUuid& id)
{
    PlaybackState& state = playbackState();
    if (state.preloadedPlayerId == id)
        return;
    state.preloadedPlayerId = id;
    const std::optional<QString> path = noteAudio(*this, id);
    if (!path)
        return;

    NotePlayerFactory factory = state.makePlayer;
    QPointer<AudioCapture> weak(this);
    QThread* mainThread = thread();
    QThreadPool::globalInstance()->start([weak, factory, path = *path, id, mainThread] {
        std::unique_ptr<NotePlayer> made = factory ? factory(path) : StreamingNotePlayer::open(path);
        if (!made)
            return;
        made->moveToThread(mainThread);
        auto pending = std::make_shared<PendingPlayer>();
        pending->player = made.release();
        // The engine pointer is only looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, pending, id] {
                if (!weak)
                    return;
                PlaybackState& state = weak->playbackState();
                if (state.preloadedPlayerId != id || weak->playingItemId())
                    return;
                NotePlayer* player = std::exchange(pending->player, nullptr);
                state.replacePlayer(player);
                state.preloadInstalledFor = id;
                watchForEnd(*weak, player);
            },
            Qt::QueuedConnection);
    });
}

void AudioCapture::toggleSyncedPlayback(const QUuid& id)
{
    PlaybackState& state = playbackState();
    const std::optional<QString> path = noteAudio(*this, id);
    if (!path)
        return;

    if (playingItemId() == id) {
        NotePlayer* player = state.audioPlayer;
        if (!player)
            return;
        if (player->isPlaying()) {
            player->pause();
            clearTimer(state);
            setIsPlayerPlaying(false);
        } else {
            player->play();
            startPlaybackTimer(*this, id);
            setIsPlayerPlaying(true);
        }
        return;
    }

    if (state.audioPlayer)
        state.audioPlayer->stop();
    const bool preloaded = state.preloadedPlayerId == id && state.audioPlayer && state.preloadInstalledFor == id;
    if (!preloaded) {
        NotePlayer* player = makePlayer(*this, *path);
        if (!player)
            return;
        state.replacePlayer(player);
        watchForEnd(*this, player);
    }
    state.preloadedPlayerId.reset();
    state.preloadInstalledFor.reset();
    state.audioPlayer->play();
    setPlayingItemId(id);
    setPlayheadTime(0);
    setIsPlayerPlaying(true);
    startPlaybackTimer(*this, id);
}

void AudioCapture::seekSynced(double time, const QUuid& id)
{
    PlaybackState& state = playbackState();
    NotePlayer* player = state.audioPlayer;
    if (!player)
        return;
    player->setCurrentTime(std::clamp(time, 0.0, std::max(0.0, player->duration())));
    if (playingItemId() != id)
        return;
    if (!player->isPlaying()) {
        player->play();
        startPlaybackTimer(*this, id);
        setIsPlayerPlaying(true);
    }
    // The asked-for time itself, so the view does not jump back; the next tick shows the player's.
    setPlayheadTime(time);
}

void AudioCapture::stopSyncedPlayback()
{
    PlaybackState& state = playbackState();
    if (state.audioPlayer)
        state.audioPlayer->stop();
    setPlayingItemId(std::nullopt);
    state.preloadedPlayerId.reset();
    setPlayheadTime(0);
    setIsPlayerPlaying(false);
    clearTimer(state);
    state.plainPlayback = false;
}

void AudioCapture::toggleAudioPlayback(const TranscriptionItem& item)
{
    PlaybackState& state = playbackState();
    const std::optional<QString> path = noteAudio(*this, item.id);
    if (!path)
        return;
    if (playingItemId() == item.id) {
        if (state.audioPlayer)
            state.audioPlayer->stop();
        state.plainPlayback = false;
        setPlayingItemId(std::nullopt);
        setIsPlayerPlaying(false);
        return;
    }
    NotePlayer* player = makePlayer(*this, *path);
    if (!player)
        return;
    state.replacePlayer(player);
    watchForEnd(*this, player);
    player->play();
    state.plainPlayback = true;
    setPlayingItemId(item.id);
    setIsPlayerPlaying(true);
}
