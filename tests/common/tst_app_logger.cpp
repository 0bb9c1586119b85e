/*
 * Drives real loggers against files in temporary folders and compares three views of the same
 * records: the JSON line built for an entry, the list in memory with the newest entry first, and
 * the lines in the file. A log call hands its work on instead of finishing it, so the tests call
 * settle() before they look at the list or the file. Tests that log make their own folder and
 * logger, so none depends on what another wrote. The cases cover the limits on both stores,
 * reloading at launch, a lost file, a full disk and calls from several threads.
 */
#include "common/AppLogger.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the logger's file work and then its main-thread hand-offs.
void settle(AppLogger& logger)
{
    // The order matters: file work can post events to the main thread, and those exist only once
    // it has run. Sending events first would leave the new ones undelivered, because no event loop
    // runs in these tests.
    logger.waitForWrites();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TstAppLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineBytes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        // A QVariant rather than a QString, so that a row can tell absent details (an invalid
        // variant) from details that are present but empty.
        QTest::addColumn<QVariant>("details");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no details") << 0 << QStringLiteral("App") << QStringLiteral("Запуск Brimvel") << QVariant()
                                    << QByteArray("{\"date\":\"2026-12-17T08:05:09Z\",\"level\":\"INFO\",\"source\":"
                                                  "\"App\",\"message\":\"Запуск Brimvel\"}");
        // The variant holds a null string but is itself valid, so the details are set and the line
        // must carry an empty "detail" key. The row above has no such key at all.
        QTest::newRow("empty details") << 1 << QStringLiteral("Paste") << QStringLiteral("м") << QVariant(QString())
                                       << QByteArray("{\"date\":\"2026-12-17T08:05:09Z\",\"level\":\"WARN\",\"source\":"
                                                     "\"Paste\",\"message\":\"м\",\"detail\":\"\"}");
        QTest::newRow("escapes")
            << 2 << QStringLiteral("Import") << QStringLiteral("a/b \"c\" \\ d\n\te")
            << QVariant(QStringLiteral("/tmp/x.wav\x01"))
            << QByteArray("{\"date\":\"2026-12-17T08:05:09Z\",\"level\":\"ERROR\",\"source\":\"Import\",\"message\":"
                          "\"a\\/b \\\"c\\\" \\\\ d\\n\\te\",\"detail\":\"\\/tmp\\/x.wav\\u0001\"}");
    }
    void lineBytes()
    {
        QFETCH(int, level);
        QFETCH(QString, source);
        QFETCH(QString, message);
        QFETCH(QVariant, details);
        QFETCH(QByteArray, line);
        LogEntry entry;
        // A local time in another zone: the line is written in UTC.
        entry.timestamp = QDateTime(QDate(2026, 12, 17), QTime(11, 5, 9, 750), Qt::OffsetFromUTC, 3 * 3600);
        entry.level = LogLevel(level);
        entry.source = source;
        entry.message = message;
        // Leaving the optional unset is what makes lineFor() omit the "detail" key.
        if (details.isValid())
            entry.details = details.toString();
        // 11:05:09.750 at three hours ahead of UTC becomes 08:05:09Z: the fraction is cut off, not
        // rounded up to 10.
        QCOMPARE(AppLogger::lineFor(entry), line);
    }

    // The list in memory is capped at 500 while the file keeps every line. 501 numbered entries
    // and one warning make 502, so the two oldest, "0" and "1", leave the list and "2" becomes its
    // last entry.
    void entriesAndFileGrowTogether()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger logger(path);
        for (int i = 0; i < 501; ++i)
            logger.info(QStringLiteral("T"), QString::number(i));
        logger.warn(QStringLiteral("T"), QStringLiteral("last"), QStringLiteral("d"));
        settle(logger);
        const QList<LogEntry> entries = logger.entries();
        QCOMPARE(entries.size(), 500);
        QCOMPARE(entries.first().message, QStringLiteral("last"));
        QCOMPARE(entries.first().level, LogLevel::Warn);
        QCOMPARE(entries.last().message, QStringLiteral("2"));
        const QList<QByteArray> lines = TestFiles::read(path).split('\n');
        QCOMPARE(lines.size(), 503); // 502 lines and the empty piece after the last line feed
        const QByteArray firstMessage = "\"message\":\"0\"";
        const QByteArray lastDetail = "\"detail\":\"d\"";
        // The file runs the other way round from the list, oldest line first, and still has the
        // "0" that the list dropped.
        QVERIFY(lines.at(0).contains(firstMessage));
        QVERIFY(lines.at(501).contains(lastDetail));
    }

    void sizeCap_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("exactly the cap") << AppLogger::maxFileBytes << false;
        // The size is judged before the new line is added, and only a file already larger than the
        // cap is started again. A file of exactly the cap still takes one more line.
        QTest::newRow("one byte over") << AppLogger::maxFileBytes + 1 << true;
    }
    void sizeCap()
    {
        QFETCH(qint64, size);
        QFETCH(bool, restarts);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        // One long line that ends in a line feed, size bytes in all. Its single line feed makes
        // the count below tell the two outcomes apart.
        TestFiles::write(path, QByteArray(size - 1, 'x') + '\n');
        AppLogger logger(path);
        logger.error(QStringLiteral("Models"), QStringLiteral("новая строка"));
        settle(logger);
        const QByteArray content = TestFiles::read(path);
        QVERIFY(content.endsWith("\"message\":\"новая строка\"}\n"));
        // After a restart only the new line is left, hence one line feed. Otherwise the old bytes
        // must still stand unchanged in front of it.
        if (restarts)
            QCOMPARE(content.count('\n'), 1);
        else
            QVERIFY(content.startsWith(QByteArray(QByteArray(size - 1, 'x') + '\n')));
        // The next line after an over-size write starts the file afresh.
        if (!restarts) {
            // The append above pushed the file past the cap, so this line is the one that triggers
            // the restart.
            logger.info(QStringLiteral("Models"), QStringLiteral("ещё"));
            settle(logger);
            QCOMPARE(TestFiles::read(path).count('\n'), 1);
        }
    }

    // What a new logger takes over from an existing file. Each line appended below the old ones
    // bends one rule of the format, and the checks show whether it is repaired with a default or
    // dropped.
    void tailIsReloaded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        QByteArray content;
        // 300 old lines: only the last 200 are read.
        for (int i = 0; i < 300; ++i)
            content += "{\"date\":\"2026-12-01T10:00:00Z\",\"level\":\"INFO\",\"source\":\"Old\",\"message\":\""
                + QByteArray::number(i) + "\"}\n";
        // A well-formed line except for the lower-case level, which is accepted as Warn. The
        // escaped slash must come back as a plain one.
        content += "{\"date\":\"2026-12-16T21:30:15Z\",\"level\":\"warn\",\"source\":\"Paste\",\"message\":\"вставка\","
                   "\"detail\":\"a\\/b\"}"
                   "\n";
        // "Warning" is not one of the level names, so the entry is kept as Info. It has no date
        // either, which does not cost it its place.
        content += "{\"level\":\"Warning\",\"source\":\"S\",\"message\":\"уровень неизвестен\"}"
                   "\n";
        // A level of the wrong type also falls back to Info, even though 2 is the number of the
        // error level in lineBytes_data(). The unreadable date is replaced by a current time.
        content += "{\"level\":2,\"source\":\"S\",\"message\":\"уровень числом\",\"date\":\"вчера\"}"
                   "\n";
        // A missing source, unlike a missing level or date, makes the line unusable.
        content += "{\"level\":\"ERROR\",\"message\":\"без источника\"}"
                   "\n";
        // The second line feed leaves an empty line, which must not use up one of the 200 places.
        // If it did, the oldest entry would be 106 instead of 105.
        content += "not json at all\n\n";
        TestFiles::write(path, content);

        // Taken before the logger exists, with a second of slack so that a replacement time cut to
        // whole seconds still passes.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        AppLogger logger(path);
        logger.info(QStringLiteral("App"), QStringLiteral("новая запись"));
        settle(logger);
        const QList<LogEntry> entries = logger.entries();
        // The fresh entry comes before the reloaded ones, which follow from the end of the file
        // backwards: numeric level, unknown level, then the paste line.
        QCOMPARE(entries.at(0).message, QStringLiteral("новая запись"));
        QCOMPARE(entries.at(1).message, QStringLiteral("уровень числом"));
        QCOMPARE(entries.at(1).level, LogLevel::Info);
        QVERIFY(entries.at(1).timestamp >= before);
        QCOMPARE(entries.at(2).level, LogLevel::Info);
        QCOMPARE(entries.at(3).level, LogLevel::Warn);
        QCOMPARE(entries.at(3).details, std::optional<QString>(QStringLiteral("a/b")));
        QCOMPARE(entries.at(3).timestamp, QDateTime(QDate(2026, 12, 16), QTime(21, 30, 15), Qt::UTC));
        QVERIFY(!entries.at(2).details);
        // The last 200 non-empty lines: old lines 105 to 299 and five new ones, two of them unusable.
        QCOMPARE(entries.size(), 1 + 3 + 195);
        QCOMPARE(entries.last().message, QStringLiteral("105"));
    }

    void unusableTailLoadsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        // The first line is valid JSON but has no source, and the second is not JSON, so both are
        // dropped.
        TestFiles::write(path,
            "{\"message\":\"m\"}"
            "\nnot json\n");
        {
            AppLogger logger(path);
            settle(logger);
            QVERIFY(logger.entries().isEmpty());
        }
        // The byte 0xFF cannot occur in UTF-8. The line is otherwise complete, so only its
        // encoding can be the reason it is refused.
        TestFiles::write(path, "{\"source\":\"S\",\"message\":\"\xff\"}\n");
        AppLogger logger(path);
        settle(logger);
        QVERIFY(logger.entries().isEmpty()); // not UTF-8
    }

    void clearEmptiesBoth()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger logger(path);
        logger.info(QStringLiteral("A"), QStringLiteral("один"));
        logger.info(QStringLiteral("A"), QStringLiteral("два"));
        // Both lines have to reach the file first, or the checks after clear() would pass without
        // anything having been removed.
        settle(logger);
        logger.clear();
        settle(logger);
        QVERIFY(logger.entries().isEmpty());
        QVERIFY(!QFile::exists(path));
        // Clearing removes the file itself, so this write has to create it again, with nothing of
        // the old content.
        logger.info(QStringLiteral("A"), QStringLiteral("три"));
        settle(logger);
        const QByteArray content = TestFiles::read(path);
        QCOMPARE(content.count('\n'), 1);
        QVERIFY(content.contains("три"));
    }

    void fileRemovedUnderTheOpenHandleIsStartedAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger logger(path);
        logger.info(QStringLiteral("A"), QStringLiteral("до"));
        settle(logger);
        // On Linux an open handle goes on writing to a removed file, where nobody could read the
        // lines. The logger has to notice that the path is gone and create the file anew.
        QVERIFY(QFile::remove(path));
        logger.info(QStringLiteral("A"), QStringLiteral("после"));
        settle(logger);
        const QByteArray content = TestFiles::read(path);
        QCOMPARE(content.count('\n'), 1);
        QVERIFY(content.contains("после"));
    }

    // A full disk: the file keeps its complete lines and nothing half written, the viewer keeps every
    // entry, one warning for the whole run of failures, and lines are written again once there is space.
    void fullDiskKeepsTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger logger(path);
        logger.info(QStringLiteral("A"), QStringLiteral("до"));
        settle(logger);
        const QByteArray before = TestFiles::read(path);
        {
            // Room for 20 more bytes, less than either line needs. A write can therefore begin and
            // be cut short, and those bytes must be taken back for the file to equal its old
            // content.
            FileSizeLimit full { rlim_t(before.size() + 20) };
            // The expected message must arrive, or the test fails. It covers one warning only.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^AppLogger: cannot write ")));
            logger.warn(QStringLiteral("A"), QStringLiteral("не помещается в оставшиеся двадцать байт"));
            settle(logger);
            // From here to the end of the test a further warning from the logger is a failure,
            // which proves that the second failed write stays silent.
            QTest::failOnWarning(QRegularExpression(QStringLiteral("^AppLogger: ")));
            logger.warn(QStringLiteral("A"), QStringLiteral("и эта тоже не помещается"));
            settle(logger);
            QCOMPARE(TestFiles::read(path), before);
        }
        logger.info(QStringLiteral("A"), QStringLiteral("после"));
        settle(logger);
        const QList<QByteArray> lines = TestFiles::read(path).split('\n');
        // The line from before, the line from after and the empty piece behind the last line feed.
        // The two warnings are not written later.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0) + '\n', before);
        QCOMPARE(AppLogger::entryFromLine(lines.at(1))->message, QStringLiteral("после"));
        // All four calls are in the list, including the two whose lines never reached the file.
        QCOMPARE(logger.entries().size(), 4);
    }

    void loggingFromWorkerThreads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger logger(path);
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The logger is captured by reference, so the threads must be joined before it goes
            // out of scope. The number t is copied because the loop changes it.
            threads.append(QThread::create([&logger, t] {
                for (int i = 0; i < 50; ++i)
                    logger.info(QStringLiteral("W"), QStringLiteral("%1-%2").arg(t).arg(i));
            }));
            threads.last()->start();
        }
        for (QThread* th : threads) {
            // A QThread must not be destroyed while it runs, and joining also ensures that all 200
            // calls were made before settle() waits for their writes.
            th->wait();
            delete th;
        }
        settle(logger);
        QCOMPARE(logger.entries().size(), 200);
        const QList<QByteArray> lines = TestFiles::read(path).split('\n');
        QCOMPARE(lines.size(), 201);
        // Each line must parse by itself, which fails if two threads' lines were mixed together.
        for (qsizetype i = 0; i < 200; ++i)
            QVERIFY(AppLogger::entryFromLine(lines.at(i)));
    }

    void sharedLoggerUsesTheDataFolder()
    {
        // Despite its name, fileURL() gives a plain path: it starts with the data folder itself
        // and has no scheme in front.
        QVERIFY(AppLogger::shared().fileURL().endsWith(QStringLiteral("/Brimvel/Logs/app.log")));
        QVERIFY(AppLogger::shared().fileURL().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    }
};

QTEST_GUILESS_MAIN(TstAppLogger)
#include "tst_app_logger.moc"
