/*
 * Checks how AudioCapture plays, pauses, seeks, preloads and lets go of a note's audio, mostly
 * with players whose clock the test moves by hand. init() builds an engine around a
 * RecordingNoteAudio whose hooks supply a made-up path and a ten-second FakePlayer. Tests then
 * call the engine and compare its state with that of the player. The playhead is copied from the
 * player by a timer, so checks on it after the clock moves wait with QTRY macros. Preloads run the
 * same hook on worker threads, where a semaphore can hold them back. The two realOutput tests use
 * generated WAV files and real playback instead.
 */
#include "MediaSamples.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotePlayback.h"
#include "dictation/StreamingNotePlayer.h"
#include "dictation/WavFile.h"
#include "support/RecordingNoteAudio.h"

#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

// A player whose clock the test moves by hand.
class FakePlayer : public NotePlayer {
public:
    FakePlayer(QString path, double duration)
        : path(std::move(path))
        , m_duration(duration)
    {
    }
    double duration() const override { return m_duration; }
    double currentTime() const override { return m_time; }
    // Stores the value as given, so the limits checked in seek() have to come from the playback
    // code, not from here.
    void setCurrentTime(double s) override { m_time = s; }
    bool isPlaying() const override { return m_playing; }
    bool play() override
    {
        m_playing = true;
        return true;
    }
    void pause() override { m_playing = false; }
    void stop() override { m_playing = false; }

    // Stops at the duration but leaves the playing flag alone: from 9 of 10 seconds, advance(3)
    // gives 10 with the player still playing.
    void advance(double s) { m_time = std::min(m_duration, m_time + s); }
    // Clears the flag before the signal goes out, so a slot that asks isPlaying() already sees a
    // stopped player. It is the one place where the fake emits finished(); pause() and stop() stay
    // silent.
    void runToEnd()
    {
        m_time = m_duration;
        m_playing = false;
        Q_EMIT finished();
    }

    const QString path;

private:
    double m_duration;
    double m_time = 0;
    bool m_playing = false;
};

// Lets every preload that was asked for finish and hand its player back to the main thread, so what a
// test checks next is the state after the late answers, not before them.
bool settlePreloads(NotePlayback& playback)
{
    if (!playback.waitForPreloads(10000))
        return false;
    // The workers are done by now, but what they posted to the main thread is delivered only here.
    QCoreApplication::sendPostedEvents();
    // Deferred deletions have to be asked for by type; the general call above can leave them
    // queued while no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and again for each data row, so the
// four rows of seek() each get a new engine.
class TestNotePlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void toggleStartsPausesResumes();
    void seek_data();
    void seek();
    void seekOnAnotherNoteOnlyMovesThePlayer();
    void anotherNoteReplacesTheFirst();
    void playingToTheEndResetsEverything();
    void preloadIsUsedOrDropped();
    void plainToggle();
    void missingAudioDoesNothing();
    void realOutputStreamsAndSeeks();
    void realOutputEndResetsState();

private:
    // The unchecked cast holds only while the hook from init() makes the players, so a test that
    // clears the hook must not call this.
    FakePlayer* player() const { return static_cast<FakePlayer*>(m_engine->playback().player()); }

    // Declared before the engine, which keeps a raw pointer to it: members are destroyed in
    // reverse order, so the engine goes first.
    std::unique_ptr<RecordingNoteAudio> m_audio;
    std::unique_ptr<AudioCapture> m_engine;
    QUuid m_a = QUuid::createUuid();
    QUuid m_b = QUuid::createUuid();
    QUuid m_missing = QUuid::createUuid();
    // Preloads wait here (they come from worker threads) while the test holds the gate.
    QSemaphore m_gate { 1000 };
    // Guards m_made, which the hook raises from worker threads as well as from the main thread.
    QMutex m_mutex;
    int m_made = 0;
};

void TestNotePlayback::init()
{
    m_audio = std::make_unique<RecordingNoteAudio>();
    m_engine = std::make_unique<AudioCapture>(EngineLinks { .noteAudio = m_audio.get() });
    // Can only be set now, since the store belongs to the engine and the engine needed the audio
    // object to be built.
    m_audio->store = &m_engine->notes();
    m_audio->locations = [this](const QUuid& id) -> std::optional<QString> {
        return QStringLiteral("/notes/") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    };
    m_made = 0;
    m_audio->players = [this](const QString& path) -> std::unique_ptr<NotePlayer> {
        // The main thread skips the gate: a test that holds all permits and then presses play
        // would otherwise wait on itself for ever.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            // The permit goes straight back, so the gate only delays a worker and its count stays
            // at 1000.
            m_gate.acquire();
            m_gate.release();
        }
        // Returns before the count, so m_made covers only players that were really made.
        if (path.contains(m_missing.toString(QUuid::WithoutBraces)))
            return nullptr;
        QMutexLocker lock(&m_mutex);
        ++m_made;
        return std::make_unique<FakePlayer>(path, 10.0);
    };
}

void TestNotePlayback::cleanup()
{
    // The engine goes first because it still points to the audio object.
    m_engine.reset();
    m_audio.reset();
}

void TestNotePlayback::toggleStartsPausesResumes()
{
    AudioCapture& e = *m_engine;
    e.toggleSyncedPlayback(m_a);
    QCOMPARE(e.playingItemId(), m_a);
    QVERIFY(e.isPlayerPlaying());
    QCOMPARE(e.playheadTime(), 0.0);
    QVERIFY(player()->isPlaying());
    QVERIFY(player()->path.contains(m_a.toString(QUuid::WithoutBraces)));

    // The playhead follows the player while it plays.
    player()->advance(2.5);
    QTRY_COMPARE(e.playheadTime(), 2.5);

    e.toggleSyncedPlayback(m_a);
    QCOMPARE(e.playingItemId(), m_a);
    QVERIFY(!e.isPlayerPlaying());
    QVERIFY(!player()->isPlaying());
    QVERIFY(!e.playback().isPlayheadTimerRunning());

    e.toggleSyncedPlayback(m_a);
    QVERIFY(e.isPlayerPlaying());
    QCOMPARE(player()->currentTime(), 2.5);
    QVERIFY(e.playback().isPlayheadTimerRunning());
    player()->advance(1);
    QTRY_COMPARE(e.playheadTime(), 3.5);
    // Pausing and resuming kept the same player; a second one would have made this 2.
    QCOMPARE(m_made, 1);
}

void TestNotePlayback::seek_data()
{
    // "asked" is the time passed to the seek and "position" is where the player must land, within
    // 0 to 10 seconds: 25 becomes 10 and -3 becomes 0.
    QTest::addColumn<bool>("pausedFirst");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("position");
    QTest::newRow("inside") << false << 4.0 << 4.0;
    QTest::newRow("negative") << false << -3.0 << 0.0;
    QTest::newRow("past the end") << false << 25.0 << 10.0;
    QTest::newRow("paused resumes") << true << 6.0 << 6.0;
}

void TestNotePlayback::seek()
{
    QFETCH(bool, pausedFirst);
    QFETCH(double, asked);
    QFETCH(double, position);
    AudioCapture& e = *m_engine;

    // Before anything plays there is no player: nothing happens.
    e.seekSynced(asked, m_a);
    QVERIFY(!e.playingItemId());
    QCOMPARE(e.playheadTime(), 0.0);

    e.toggleSyncedPlayback(m_a);
    if (pausedFirst)
        e.toggleSyncedPlayback(m_a);
    e.seekSynced(asked, m_a);
    QCOMPARE(player()->currentTime(), position);
    // The playhead takes the raw request, so for 25 it reads 25 while the player stands at 10. No
    // events are processed between the seek and this check, so the timer cannot correct it first.
    QCOMPARE(e.playheadTime(), asked); // until the next tick
    QVERIFY(e.isPlayerPlaying());
    QVERIFY(player()->isPlaying());
    QVERIFY(e.playback().isPlayheadTimerRunning());
}

void TestNotePlayback::seekOnAnotherNoteOnlyMovesThePlayer()
{
    AudioCapture& e = *m_engine;
    e.toggleSyncedPlayback(m_a);
    e.toggleSyncedPlayback(m_a); // paused
    // The player still belongs to the first note, so its position moves to 7, but it stays paused
    // and the playhead stays at 0.
    e.seekSynced(7, m_b);
    QCOMPARE(player()->currentTime(), 7.0);
    QVERIFY(!player()->isPlaying());
    QVERIFY(!e.isPlayerPlaying());
    QCOMPARE(e.playheadTime(), 0.0);
}

void TestNotePlayback::anotherNoteReplacesTheFirst()
{
    AudioCapture& e = *m_engine;
    e.toggleSyncedPlayback(m_a);
    // A QPointer turns null when the player is deleted, so the checks below hold whether the old
    // player is released at once or later.
    QPointer<FakePlayer> first = player();
    first->advance(3);
    QTRY_COMPARE(e.playheadTime(), 3.0);

    e.toggleSyncedPlayback(m_b);
    QCOMPARE(e.playingItemId(), m_b);
    QCOMPARE(e.playheadTime(), 0.0);
    QVERIFY(e.isPlayerPlaying());
    QVERIFY(player() != first.data());
    QVERIFY(player()->path.contains(m_b.toString(QUuid::WithoutBraces)));
    if (first)
        QVERIFY(!first->isPlaying());
    QTRY_VERIFY(!first); // released
}

void TestNotePlayback::playingToTheEndResetsEverything()
{
    AudioCapture& e = *m_engine;
    e.preloadAudio(m_b);
    e.toggleSyncedPlayback(m_a);
    // Leaves 0.03 s of the ten. pause() sends no finished(), so the end has to be noticed by the
    // timer from the position.
    player()->advance(9.97);
    player()->pause(); // stops by itself within the tolerance of the end
    QTRY_VERIFY(!e.playingItemId());
    QVERIFY(!e.isPlayerPlaying());
    QCOMPARE(e.playheadTime(), 0.0);
    QVERIFY(!e.playback().isPlayheadTimerRunning());
    QVERIFY(!e.playback().preloadedPlayerId());

    // Stopped well before the end from elsewhere: only the timer goes.
    e.toggleSyncedPlayback(m_a);
    player()->setCurrentTime(4);
    // Waits for a tick to copy the 4 before pausing, as the last check expects the playhead to
    // keep it.
    QTRY_COMPARE(e.playheadTime(), 4.0);
    player()->pause();
    QTRY_VERIFY(!e.playback().isPlayheadTimerRunning());
    QCOMPARE(e.playingItemId(), m_a);
    QCOMPARE(e.playheadTime(), 4.0);
}

void TestNotePlayback::preloadIsUsedOrDropped()
{
    AudioCapture& e = *m_engine;
    NotePlayback& state = e.playback();

    // A finished preload is what the next start plays.
    e.preloadAudio(m_a);
    QTRY_VERIFY(state.player());
    NotePlayer* preloaded = state.player();
    e.preloadAudio(m_a); // one request per note
    e.toggleSyncedPlayback(m_a);
    QCOMPARE(state.player(), preloaded);
    QCOMPARE(m_made, 1);
    QVERIFY(!state.preloadedPlayerId());
    e.stopSyncedPlayback();

    // Play pressed before the preload has finished: the note's own player plays, and the late preload
    // is dropped instead of replacing it.
    m_gate.acquire(1000);
    e.preloadAudio(m_b);
    e.toggleSyncedPlayback(m_b);
    NotePlayer* playing = state.player();
    QVERIFY(static_cast<FakePlayer*>(playing)->path.contains(m_b.toString(QUuid::WithoutBraces)));
    m_gate.release(1000);
    QVERIFY(settlePreloads(state));
    // One player for the first note and two for the second: the one made on the main thread by the
    // toggle and the late preload.
    QCOMPARE(m_made, 3);
    QCOMPARE(state.player(), playing);
    QVERIFY(playing->isPlaying());

    // A preload for a note while another one is paused is dropped too.
    e.toggleSyncedPlayback(m_b);
    e.preloadAudio(m_a);
    QVERIFY(settlePreloads(state));
    QCOMPARE(m_made, 4);
    QCOMPARE(state.player(), playing);
}

void TestNotePlayback::plainToggle()
{
    AudioCapture& e = *m_engine;
    TranscriptionItem item;
    item.id = m_a;

    e.toggleSyncedPlayback(m_b);
    player()->advance(3);
    QTRY_COMPARE(e.playheadTime(), 3.0);

    e.toggleAudioPlayback(item);
    QCOMPARE(e.playingItemId(), m_a);
    QVERIFY(e.isPlayerPlaying());
    QVERIFY(player()->isPlaying());
    QCOMPARE(e.playheadTime(), 3.0); // untouched

    // Unlike the synced toggle, which pauses and keeps the note's id, a second plain toggle clears
    // the id.
    e.toggleAudioPlayback(item);
    QVERIFY(!e.playingItemId());
    QVERIFY(!e.isPlayerPlaying());
    QVERIFY(!player()->isPlaying());
    QCOMPARE(e.playheadTime(), 3.0);

    // Played to its end, the plain toggle lets go of its state.
    e.toggleAudioPlayback(item);
    QVERIFY(e.isPlayerPlaying());
    // The checks follow without waiting, so the state must be cleared while finished() is being
    // emitted.
    player()->runToEnd();
    QVERIFY(!e.playingItemId());
    QVERIFY(!e.isPlayerPlaying());
}

void TestNotePlayback::missingAudioDoesNothing()
{
    AudioCapture& e = *m_engine;
    TranscriptionItem item;
    item.id = m_missing;
    e.toggleSyncedPlayback(m_missing);
    e.toggleAudioPlayback(item);
    e.preloadAudio(m_missing);
    QVERIFY(settlePreloads(e.playback()));
    QVERIFY(!e.playingItemId());
    QVERIFY(!e.isPlayerPlaying());
    QVERIFY(!e.playback().player());

    // No location at all (no data folder): nothing either.
    m_audio->locations = [](const QUuid&) { return std::optional<QString>(); };
    e.toggleSyncedPlayback(m_a);
    QVERIFY(!e.playingItemId());
}

void TestNotePlayback::realOutputStreamsAndSeeks()
{
    // The process id keeps test runs at the same time out of each other's files.
    const QString dir
        = QDir::tempPath() + QStringLiteral("/brimvel-play-") + QString::number(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkpath(dir));
    const QString wav = dir + QStringLiteral("/long.wav");
    QVERIFY(MediaSamples::writeToneWav(wav, 3.0));
    QVERIFY(!StreamingNotePlayer::open(dir + QStringLiteral("/none.wav")));
    QFile text(dir + QStringLiteral("/text.wav"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not audio") > 0);
    text.close();
    QVERIFY(!StreamingNotePlayer::open(text.fileName()));

    auto p = StreamingNotePlayer::open(wav);
    QVERIFY(p);
    QCOMPARE(p->duration(), 3.0);
    QVERIFY(p->play());
    QTRY_VERIFY(p->currentTime() > 0.05);
    p->setCurrentTime(2.0);
    QVERIFY(p->isPlaying());
    // Real time runs on after the seek, so the position is checked as a range; 2.6 still lies
    // short of the 3-second end.
    QVERIFY2(p->currentTime() >= 2.0 && p->currentTime() < 2.6, qPrintable(QString::number(p->currentTime())));
    QTRY_VERIFY(p->currentTime() > 2.1);
    p->pause();
    const double paused = p->currentTime();
    // Paused, the playhead must stand still for a while, not merely at once.
    QTest::qWait(200);
    QCOMPARE(p->currentTime(), paused);
    QVERIFY(p->play());
    QTRY_VERIFY(p->currentTime() > paused);
    // The player goes before its folder, so it cannot keep the WAV file open during the removal.
    p.reset();
    QDir(dir).removeRecursively();
}

void TestNotePlayback::realOutputEndResetsState()
{
    // The real road: the note's audio where the notes store keeps it, played to the audio output.
    AudioCapture& e = *m_engine;
    m_audio->players = {};
    m_audio->locations = {};
    const QString source = QDir::tempPath() + QStringLiteral("/brimvel-short-")
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".wav");
    QVERIFY(MediaSamples::writeToneWav(source, 0.4));
    e.saveAudioForNote(m_a, source);
    e.saveAudioForNote(m_b, source);
    // With the source gone, the playback below can only come from what the notes store kept.
    QFile::remove(source);
    QVERIFY(e.hasAudioFile(m_a));

    QSignalSpy heads(&e, &AudioCapture::playheadTimeChanged);
    e.toggleSyncedPlayback(m_a);
    QVERIFY(e.isPlayerPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!e.playingItemId(), 10000);
    QVERIFY(!e.isPlayerPlaying());
    QCOMPARE(e.playheadTime(), 0.0);
    // The playhead starts and ends at 0, so its final value alone would not show that it was ever
    // updated.
    QVERIFY(heads.size() >= 2);

    TranscriptionItem item;
    item.id = m_b;
    e.toggleAudioPlayback(item);
    QVERIFY(e.isPlayerPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!e.isPlayerPlaying(), 10000);
    QVERIFY(!e.playingItemId());

    // A preload made off the main thread plays on it.
    e.preloadAudio(m_b);
    // A player on its own is not enough, as it could be left from earlier playback; the id ties it
    // to this preload.
    QTRY_VERIFY(e.playback().player() && e.playback().preloadInstalledFor() == m_b);
    e.toggleSyncedPlayback(m_b);
    QVERIFY(e.isPlayerPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!e.playingItemId(), 10000);
}

QTEST_GUILESS_MAIN(TestNotePlayback)
#include "tst_note_playback.moc"
