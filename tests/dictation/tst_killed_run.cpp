#include "common/Paths.h"
#include "common/UuidText.h"
#include "dictation/WavFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <vector>

namespace {

// Running (or stopped) and not yet a zombie: a killed tool re-parented to a process that does not reap
// it stays a zombie, which is as dead as it gets.
bool isAlive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

// A real kill in the middle of an import: the speech tool dies with the program, nothing in the Audio
// folder looks like a note's file, and the next start removes the leftovers but no note's file.
class TstKilledRun : public QObject {
    Q_OBJECT
    QTemporaryDir m_replies;
    QTemporaryDir m_work;
    pid_t m_tool = 0;

    QProcessEnvironment probeEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIMVEL_RESOURCES_DIR"),
            qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech"));
        env.insert(QStringLiteral("BRIMVEL_STANDIN_REPLIES"), m_replies.path());
        return env;
    }

    pid_t toolPid() const
    {
        QFile f(m_replies.filePath(QStringLiteral("temp_chunk_1.pid")));
        return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
    }

private Q_SLOTS:
    void cleanup()
    {
        // A tool that outlived a failed test must not outlive the run.
        if (m_tool > 0 && isAlive(m_tool))
            ::kill(m_tool, SIGKILL);
    }

    void killDuringAnImport()
    {
        const QString temp = Paths::tempDir();
        const QString audio = Paths::audioDir();
        QVERIFY(Paths::ensurePrivateDir(audio));

        // A note of a history that was set aside as unreadable: its files must survive every start.
        const QString kept = UuidText::toText(QUuid::createUuid());
        TestFiles::write(Paths::dataFile(QStringLiteral("history.json.unreadable-20260101T000000Z")), "[{");
        TestFiles::write(audio + QLatin1Char('/') + kept + QStringLiteral(".wav"), "RIFF");
        TestFiles::write(audio + QLatin1Char('/') + kept + QStringLiteral(".segments.json"), "{}");
        // What an earlier kill left: a chunk with the whisper output beside it, cut-short downloads.
        TestFiles::write(temp + QStringLiteral("/temp_chunk_7.wav"), "RIFF");
        TestFiles::write(temp + QStringLiteral("/temp_chunk_7.wav.json"), "{");
        TestFiles::write(temp + QStringLiteral("/Brimvel-2.0.0.AppImage.part"), "ELF");
        const QString modelPart = Paths::modelsDir() + QStringLiteral("/ggml-medium-q5_0.bin.part");
        TestFiles::write(modelPart, "lmgg");

        // 40 s: two chunks. The first is recognised, the tool hangs on the second.
        const QString media = m_work.filePath(QStringLiteral("talk.wav"));
        {
            WavWriter w;
            QVERIFY(w.open(media));
            const std::vector<float> second(16000, 0.01f);
            for (int i = 0; i < 40; ++i)
                QVERIFY(w.write(second.data(), int64_t(second.size())));
        }
        TestFiles::write(m_replies.filePath(QStringLiteral("default.out")), "text: Раз.\n");
        TestFiles::write(m_replies.filePath(QStringLiteral("temp_chunk_1.sleep")), "");

        QProcess probe;
        probe.setProcessEnvironment(probeEnvironment());
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(KILLED_RUN_PROBE), { QStringLiteral("run"), media });
        QVERIFY(probe.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(toolPid() > 0, 30000);
        m_tool = toolPid();
        // The note's audio copy is complete under its pending name.
        const auto pendingCopies = [&] { return QDir(audio).entryList({ QStringLiteral("*.wav.part") }, QDir::Files); };
        QTRY_COMPARE_WITH_TIMEOUT(pendingCopies().size(), 1, 30000);
        QVERIFY(isAlive(m_tool));

        QCOMPARE(::kill(pid_t(probe.processId()), SIGKILL), 0);
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY_WITH_TIMEOUT(!isAlive(m_tool), 10000);

        // Nothing but the kept note's files looks like a note's file.
        const QStringList keptFiles { kept + QStringLiteral(".segments.json"), kept + QStringLiteral(".wav") };
        QStringList expected = QStringList(keptFiles) << pendingCopies().first();
        expected.sort();
        QCOMPARE(namesIn(audio), expected);
        QVERIFY(QFile::exists(temp + QStringLiteral("/temp_file_full.wav")));
        QVERIFY(QFile::exists(temp + QStringLiteral("/temp_chunk_1.wav")));

        // The next start.
        QProcess start;
        start.setProcessEnvironment(probeEnvironment());
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QStringLiteral(KILLED_RUN_PROBE), { QStringLiteral("start") });
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 0);

        QCOMPARE(namesIn(audio), keptFiles);
        const QStringList leftovers = QDir(temp).entryList(
            { QStringLiteral("temp_chunk_*"), QStringLiteral("temp_file_full.wav"), QStringLiteral("*.part") },
            QDir::Files);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
        QVERIFY(!QFile::exists(modelPart));
        QVERIFY(QFile::exists(Paths::dataFile(QStringLiteral("history.json.unreadable-20260101T000000Z"))));
    }
};

QTEST_GUILESS_MAIN(TstKilledRun)
#include "tst_killed_run.moc"
