#include "dictation/NotePlayback.h"

#include "dictation/NoteAudio.h"
#include "dictation/NotesStore.h"
#include "dictation/StreamingNotePlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace {

// A stopped player within this much of its end has played to the end.
constexpr double endTolerance = 0.05;
constexpr int playheadIntervalMs = 100;

// Holds a player made off the main thread until the main thread takes it; released otherwise.
struct PendingPlayer {
    NotePlayer* player = nullptr;
    ~PendingPlayer()
    {
        if (!player)
            return;
        // On the player's own thread it goes at once: the last holder may be the hand-off that a
        // quitting application drops, when posting an event (deleteLater) would wait on the lock the
        // application holds while it drops it.
        if (player->thread() == QThread::currentThread())
            delete player;
        else
            player->deleteLater();
    }
};

} // namespace

std::optional<QString> StoredNoteAudio::audioLocation(const QUuid& id)
{
    return m_notes.audioFileURL(id);
}

std::unique_ptr<NotePlayer> StoredNoteAudio::makePlayer(const QString& path)
{
    return StreamingNotePlayer::open(path);
}

NotePlayback::NotePlayback(NoteAudio& audio, QObject* parent)
    : QObject(parent)
    , m_audio(audio)
{
}

NotePlayback::~NotePlayback()
{
    m_preloads.waitForDone();
    delete m_audioPlayer;
}

void NotePlayback::setPlayingItemId(const std::optional<QUuid>& v)
{
    m_playingItemId = v;
    Q_EMIT playingItemIdChanged();
}

void NotePlayback::setPlayheadTime(double v)
{
    m_playheadTime = v;
    Q_EMIT playheadTimeChanged();
}

void NotePlayback::setIsPlayerPlaying(bool v)
{
    m_isPlayerPlaying = v;
    Q_EMIT isPlayerPlayingChanged();
}

NotePlayer* NotePlayback::makePlayer(const QString& path)
{
    return m_audio.makePlayer(path).release();
}

void NotePlayback::replacePlayer(NotePlayer* player)
{
    if (m_audioPlayer && m_audioPlayer != player)
        m_audioPlayer->deleteLater();
    m_audioPlayer = player;
    m_preloadInstalledFor.reset();
}

void NotePlayback::clearTimer()
{
    if (!m_playbackTimer)
        return;
    // The timer may be the one calling us: let its own emission finish before it goes.
    m_playbackTimer->stop();
    m_playbackTimer->deleteLater();
    m_playbackTimer = nullptr;
}

// The end of a plain playback clears its state: nothing else would, and the listen button would stay
// on "pause" over silence. Synchronised playback is ended by its timer.
void NotePlayback::watchForEnd(NotePlayer* player)
{
    connect(player, &NotePlayer::finished, this, [this, player] {
        if (m_audioPlayer != player || !m_plainPlayback)
            return;
        m_plainPlayback = false;
        setPlayingItemId(std::nullopt);
        setIsPlayerPlaying(false);
    });
}

void NotePlayback::playheadTick(const QUuid& id)
{
    NotePlayer* player = m_audioPlayer;
    if (!player || m_playingItemId != id) {
        clearTimer();
        return;
    }
    if (player->isPlaying()) {
        setPlayheadTime(player->currentTime());
        return;
    }
    const double duration = player->duration();
    if (duration > 0 && player->currentTime() >= duration - endTolerance)
        stopSyncedPlayback();
    else
        clearTimer(); // paused or stopped from elsewhere: the rest of the state stays
}

void NotePlayback::startPlaybackTimer(const QUuid& id)
{
    clearTimer();
    m_plainPlayback = false;
    auto* timer = new QTimer(this);
    timer->setInterval(playheadIntervalMs);
    connect(timer, &QTimer::timeout, this, [this, id] { playheadTick(id); });
    timer->start();
    m_playbackTimer = timer;
}

void NotePlayback::preloadAudio(const QUuid& id)
{
    if (m_preloadedPlayerId == id)
        return;
    m_preloadedPlayerId = id;
    const std::optional<QString> path = m_audio.audioLocation(id);
    if (!path)
        return;

    NoteAudio* audio = &m_audio;
    QPointer<NotePlayback> weak(this);
    QThread* mainThread = thread();
    m_preloads.start([weak, audio, path = *path, id, mainThread] {
        std::unique_ptr<NotePlayer> made = audio->makePlayer(path);
        if (!made)
            return;
        made->moveToThread(mainThread);
        auto pending = std::make_shared<PendingPlayer>();
        pending->player = made.release();
        // The playback pointer is only looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, pending, id] {
                if (!weak)
                    return;
                if (weak->m_preloadedPlayerId != id || weak->m_playingItemId)
                    return;
                NotePlayer* player = std::exchange(pending->player, nullptr);
                weak->replacePlayer(player);
                weak->m_preloadInstalledFor = id;
                weak->watchForEnd(player);
            },
            Qt::QueuedConnection);
    });
}

void NotePlayback::toggleSyncedPlayback(const QUuid& id)
{
    const std::optional<QString> path = m_audio.audioLocation(id);
    if (!path)
        return;

    if (m_playingItemId == id) {
        NotePlayer* player = m_audioPlayer;
        if (!player)
            return;
        if (player->isPlaying()) {
            player->pause();
            clearTimer();
            setIsPlayerPlaying(false);
        } else {
            player->play();
            startPlaybackTimer(id);
            setIsPlayerPlaying(true);
        }
        return;
    }

    if (m_audioPlayer)
        m_audioPlayer->stop();
    const bool preloaded = m_preloadedPlayerId == id && m_audioPlayer && m_preloadInstalledFor == id;
    if (!preloaded) {
        NotePlayer* player = makePlayer(*path);
        if (!player)
            return;
        replacePlayer(player);
        watchForEnd(player);
    }
    m_preloadedPlayerId.reset();
    m_preloadInstalledFor.reset();
    m_audioPlayer->play();
    setPlayingItemId(id);
    setPlayheadTime(0);
    setIsPlayerPlaying(true);
    startPlaybackTimer(id);
}

void NotePlayback::seekSynced(double time, const QUuid& id)
{
    NotePlayer* player = m_audioPlayer;
    if (!player)
        return;
    player->setCurrentTime(std::clamp(time, 0.0, std::max(0.0, player->duration())));
    if (m_playingItemId != id)
        return;
    if (!player->isPlaying()) {
        player->play();
        startPlaybackTimer(id);
        setIsPlayerPlaying(true);
    }
    // The asked-for time itself, so the view does not jump back; the next tick shows the player's.
    setPlayheadTime(time);
}

void NotePlayback::stopSyncedPlayback()
{
    if (m_audioPlayer)
        m_audioPlayer->stop();
    setPlayingItemId(std::nullopt);
    m_preloadedPlayerId.reset();
    setPlayheadTime(0);
    setIsPlayerPlaying(false);
    clearTimer();
    m_plainPlayback = false;
}

void NotePlayback::toggleAudioPlayback(const QUuid& id)
{
    const std::optional<QString> path = m_audio.audioLocation(id);
    if (!path)
        return;
    if (m_playingItemId == id) {
        if (m_audioPlayer)
            m_audioPlayer->stop();
        m_plainPlayback = false;
        setPlayingItemId(std::nullopt);
        setIsPlayerPlaying(false);
        return;
    }
    NotePlayer* player = makePlayer(*path);
    if (!player)
        return;
    replacePlayer(player);
    watchForEnd(player);
    player->play();
    m_plainPlayback = true;
    setPlayingItemId(id);
    setIsPlayerPlaying(true);
}
