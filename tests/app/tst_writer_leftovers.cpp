/*
 * Drives a separate probe program through interrupted saves, then through a start that has to
 * clean up after them. For each of five target files the probe runs in "write" mode, prints a line
 * when it reaches its commit and is killed there. The temporary file it leaves is found by
 * comparing folder listings from before and after. One run in "start" mode follows, and the test
 * then checks the leftovers, the decoys and the targets on disk. The order matters, because that
 * start must begin later than the last leftover's modification time.
 */
#include "common/Paths.h"
#include "common/UuidText.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

namespace {

// The atomic writer's temporary files beside `target`.
QStringList temporariesOf(const QString& target)
{
    const QFileInfo info(target);
    // The whole name must match and the dots in the file name are literal: history.json.Zq7Lw2
    // counts, history.json.bak does not.
    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QStringList found;
    for (const QString& entry : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden)) {
        if (name.match(entry).hasMatch())
            found << info.absolutePath() + QLatin1Char('/') + entry;
    }
    return found;
}

} // namespace

// Real kills in the middle of saves: each killed writer leaves its temporary file, and the next start removes
// exactly those, nothing else in the folders, and no temporary file changed after it started.
class TstWriterLeftovers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedSavesAreSweptAtTheNextStart()
    {
        const QString data = Paths::dataDir();
        QVERIFY(Paths::ensurePrivateDir(Paths::audioDir()));
        const QString preferences = Paths::configDir() + QStringLiteral("/preferences.json");
        const QString history = data + QStringLiteral("/history.json");
        const QString noteAudio
            = Paths::audioDir() + QLatin1Char('/') + UuidText::toText(QUuid::createUuid()) + QStringLiteral(".wav");
        const QStringList targets { history, data + QStringLiteral("/prompts.json"),
            data + QStringLiteral("/ai_cache.json"), preferences, noteAudio };
        for (const QString& target : targets)
            TestFiles::write(target, "old");

        // Names that only look like a temporary file of one of them, and one changed after the start (a
        // save running right now).
        const QString running = history + QStringLiteral(".Zq7Lw2");
        // The first two have a target's name but the wrong ending, the next two a six-character
        // ending on a name that is no target. The last fits in both respects, so only its
        // modification time can spare it.
        const QStringList kept { history + QStringLiteral(".unreadable-20260101T000000Z"),
            history + QStringLiteral(".bak"), data + QStringLiteral("/notes.json.ABCDEF"),
            Paths::audioDir() + QStringLiteral("/cover.jpg.ABCDEF"), running };
        for (const QString& path : kept)
            TestFiles::write(path, "mine");
        {
            // An hour ahead stays later than the start however slowly the kills go.
            QFile file(running);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        }

        QStringList killed;
        QDateTime newest;
        for (const QString& target : targets) {
            // For history.json this already holds the running decoy, which would otherwise make
            // two leftovers and push `newest` an hour ahead.
            const QStringList before = temporariesOf(target);
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(WRITER_LEFTOVERS_PROBE), { QStringLiteral("write"), target });
            QVERIFY(writer.waitForStarted());
            // Output can arrive in pieces, so wait for a whole line; the 30 seconds apply to each
            // wait, not to the loop.
            while (!writer.canReadLine())
                QVERIFY2(writer.waitForReadyRead(30000), qPrintable(target));
            QCOMPARE(writer.readLine(), QByteArray("committing\n"));
            // SIGKILL cannot be caught, so the writer gets no chance to remove its temporary file.
            QCOMPARE(::kill(pid_t(writer.processId()), SIGKILL), 0);
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            QStringList left = temporariesOf(target);
            for (const QString& path : before)
                left.removeAll(path);
            QCOMPARE(left.size(), 1);
            // All 65536 new bytes are in the temporary file while the target is still old, so the
            // kill fell between writing and replacing.
            QCOMPARE(TestFiles::read(left.first()), QByteArray(64 * 1024, 'n'));
            QCOMPARE(TestFiles::read(target), QByteArray("old"));
            killed << left.first();
            newest = std::max(newest, QFileInfo(left.first()).lastModified());
        }

        // The start's clock reads hundredths of a second: it begins clearly after the last kill.
        QTRY_VERIFY(newest.msecsTo(QDateTime::currentDateTime()) > 100);
        QProcess start;
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QStringLiteral(WRITER_LEFTOVERS_PROBE), { QStringLiteral("start"), preferences });
        QVERIFY(start.waitForFinished(30000));
        // The exit code means something only after a normal exit, so this check comes first.
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 0);

        for (const QString& path : killed)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString& path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        for (const QString& target : targets)
            QCOMPARE(TestFiles::read(target), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TstWriterLeftovers)
#include "tst_writer_leftovers.moc"
