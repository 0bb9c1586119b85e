#include "app/LuxurySoundSynth.h"
#include "app/SoundOutput.h"
#include "app/StartupSoundSynth.h"
#include "platform/AudioOutputs.h"

#include <QProcess>
#include <QtEndian>
#include <QtTest>
#include <dlfcn.h>

using Sound = LuxurySoundSynth::Sound;
Q_DECLARE_METATYPE(Sound)

namespace {

struct Pcm {
    QList<qint16> left, right;
};

Pcm split(const QByteArray& pcm)
{
    Pcm out;
    for (qsizetype i = 0; i + 3 < pcm.size(); i += 4) {
        out.left.append(qFromLittleEndian<qint16>(pcm.constData() + i));
        out.right.append(qFromLittleEndian<qint16>(pcm.constData() + i + 2));
    }
    return out;
}

// The playback streams the sound server has now, by its own account.
int serverStreams()
{
    QProcess pactl;
    pactl.start(
        QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") });
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    return int(pactl.readAllStandardOutput().count('\n'));
}

void programSymbol() { }

int peak(const QList<qint16>& s)
{
    int p = 0;
    for (qint16 v : s)
        p = std::max(p, std::abs(int(v)));
    return p;
}

} // namespace

class TstInterfaceSounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void feedbackSounds_data()
    {
        QTest::addColumn<Sound>("sound");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("stereo");
        QTest::newRow("start") << Sound::Start << 5760 << false;
        QTest::newRow("success") << Sound::Success << 8640 << false;
        QTest::newRow("cancel") << Sound::Cancel << 5760 << false;
        QTest::newRow("copy") << Sound::Copy << 2784 << true;
        QTest::newRow("delete") << Sound::Delete << 6720 << false;
        QTest::newRow("warning") << Sound::Warning << 10560 << true;
    }
    void feedbackSounds()
    {
        QFETCH(Sound, sound);
        QFETCH(int, frames);
        QFETCH(bool, stereo);
        const QByteArray wav = LuxurySoundSynth::shared().wavData(sound);
        QCOMPARE(wav.size(), 44 + frames * 4);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(frames * 4 + 36));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(frames * 4));
        QCOMPARE(wav.mid(44), LuxurySoundSynth::synthesize(sound));

        const Pcm pcm = split(wav.mid(44));
        QCOMPARE(pcm.left.first(), qint16(0));
        QCOMPARE(pcm.right.first(), qint16(0));
        QVERIFY2(peak(pcm.left) > 8000, qPrintable(QString::number(peak(pcm.left))));
        QCOMPARE(pcm.left != pcm.right, stereo);
    }

    void headerLayout()
    {
        // The start sound: 23,084 bytes in all.
        const QByteArray h = LuxurySoundSynth::createWavHeader(23040, 48000);
        const QByteArray expected = QByteArray("RIFF") + QByteArray::fromHex("245a0000") + "WAVEfmt "
            + QByteArray::fromHex("10000000"
                                  "0100"
                                  "0200"
                                  "80bb0000"
                                  "00ee0200"
                                  "0400"
                                  "1000")
            + "data" + QByteArray::fromHex("005a0000");
        QCOMPARE(h, expected);
    }

    void startupChime()
    {
        const Pcm pcm = split(StartupSoundSynth::synthesize());
        QCOMPARE(pcm.left.size(), 144000);
        QVERIFY(peak(pcm.left) > 10000);
        QVERIFY(pcm.left != pcm.right);
        // The strike starts at 0.85 s and the second tick ends at 2.25 s; the tail is still ringing.
        QVERIFY(peak(pcm.left.mid(int(0.86 * 48000), 4800)) > 10000);
        QVERIFY(peak(pcm.left.mid(0, 4800)) < peak(pcm.left.mid(int(0.86 * 48000), 4800)));
        StartupSoundSynth::playStartupChime();
        StartupSoundSynth::playStartupChime(); // a second call replaces the first player
    }

    void playsThroughTheSoundServer()
    {
        // The server's default sink, not merely the first one listed.
        QCOMPARE(SoundOutput::device().id(), QByteArray("brimvel_null"));
        LuxurySoundSynth& synth = LuxurySoundSynth::shared();
        synth.stopAll(); // nothing playing yet: harmless
        const int before = serverStreams(); // the chime of the test above may still be open
        QVERIFY(before >= 0);
        synth.playExclusive(Sound::Copy);
        synth.playExclusive(Sound::Warning);
        // One more stream at the server: the warning; the copy sound was stopped for it.
        QTRY_COMPARE(serverStreams(), before + 1);
        synth.stopAll();
        QTRY_COMPARE(serverStreams(), before);

        // At quit every output is closed, and a later sound opens a new one.
        synth.play(Sound::Delete);
        QTRY_COMPARE(serverStreams(), before + 1);
        AudioOutputs::closeAll();
        QTRY_COMPARE(serverStreams(), 0);
        synth.play(Sound::Delete);
        QTRY_COMPARE(serverStreams(), 1);
    }

    void libpulseDisconnectTakesTheLoopLock()
    {
        // Qt's audio back end disconnects from the sound server at exit without its loop's lock; the
        // program's own pa_context_disconnect, which takes it, must be the one that every library binds to.
        Dl_info bound {};
        Dl_info program {};
        QVERIFY(dladdr(dlsym(RTLD_DEFAULT, "pa_context_disconnect"), &bound));
        QVERIFY(dladdr(reinterpret_cast<void*>(&programSymbol), &program));
        QCOMPARE(bound.dli_fbase, program.dli_fbase);
    }
};

QTEST_GUILESS_MAIN(TstInterfaceSounds)
#include "tst_interface_sounds.moc"
