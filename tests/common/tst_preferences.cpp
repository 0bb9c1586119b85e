/*
 * Checks a settings store kept in a JSON file: how values of an unexpected type are read, what
 * survives a reload, and what happens when the file cannot be written or parsed. Changes go to
 * memory and raise a signal at once, while the file follows on a queue. The tests therefore call
 * flush() or destroy the first object before a second Preferences on the same path shows what
 * reached the disk. Each test works in its own temporary directory, but the log that counts write
 * failures is shared by the process.
 */
#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void platformBooleanReading_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("boolValue");
        // Read with a default of true in the test: only a stored boolean counts, so false comes
        // out for a stored false alone, while numbers, text and lists leave the default.
        QTest::addColumn<bool>("objectAsBoolDefaultTrue");
        QTest::newRow("absent") << QVariant() << false << true;
        QTest::newRow("true") << QVariant(true) << true << true;
        QTest::newRow("false") << QVariant(false) << false << false;
        QTest::newRow("number 0") << QVariant(0.0) << false << true;
        QTest::newRow("number 2") << QVariant(2.0) << true << true;
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << true << true;
        QTest::newRow("text no") << QVariant(QStringLiteral("no")) << false << true;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false << true;
        // Blanks, the sign and leading zeros are passed over and the 7 makes it true; in 000 no
        // nonzero digit follows, so that row is false.
        QTest::newRow("text  -007") << QVariant(QStringLiteral("  -007")) << true << true;
        QTest::newRow("text 000") << QVariant(QStringLiteral("000")) << false << true;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true << true;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false << true;
        QTest::newRow("list") << QVariant(QStringList { QStringLiteral("1") }) << false << true;
    }
    void platformBooleanReading()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, boolValue);
        QFETCH(bool, objectAsBoolDefaultTrue);
        QTemporaryDir dir;
        Preferences p(dir.filePath(QStringLiteral("p.json")));
        // An invalid QVariant means the key is never written, which makes the absent row.
        if (stored.isValid())
            p.setValue(QStringLiteral("k"), stored);
        QCOMPARE(p.boolValue(QStringLiteral("k")), boolValue);
        QCOMPARE(p.objectAsBool(QStringLiteral("k"), true), objectAsBoolDefaultTrue);
    }

    void typesSurviveAReload()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        const QDateTime when = QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00.250Z"), Qt::ISODateWithMs);
        {
            // The inner scope destroys the first object before the file is read again. Nothing
            // calls flush() here, so destruction must leave pending changes on disk.
            Preferences p(path);
            QSignalSpy spy(&p, &Preferences::changed);
            p.setValue(QStringLiteral("b"), true);
            p.setValue(QStringLiteral("n"), 42);
            p.setValue(QStringLiteral("s"), QStringLiteral("текст"));
            // The explicit length 4 is needed because the data starts with a zero byte, where a C
            // string would end.
            p.setValue(QStringLiteral("d"), QByteArray("\x00\x01[]", 4));
            p.setValue(QStringLiteral("t"), when);
            p.setValue(QStringLiteral("l"), QStringList { QStringLiteral("ru"), QStringLiteral("en") });
            p.setValue(QStringLiteral("gone"), 1);
            p.remove(QStringLiteral("gone"));
            // Seven setValue() calls and one remove() make eight signals.
            QCOMPARE(spy.count(), 8);
        }
        Preferences p(path);
        QCOMPARE(p.value(QStringLiteral("b")).typeId(), QMetaType::Bool);
        QCOMPARE(p.integerValue(QStringLiteral("n")), 42);
        QCOMPARE(p.string(QStringLiteral("s")), QStringLiteral("текст"));
        QCOMPARE(p.data(QStringLiteral("d")), QByteArray("\x00\x01[]", 4));
        QCOMPARE(p.date(QStringLiteral("t")), when);
        QCOMPARE(p.stringList(QStringLiteral("l")), (QStringList { QStringLiteral("ru"), QStringLiteral("en") }));
        QVERIFY(!p.contains(QStringLiteral("gone")));
        // A number is not turned into text; a null string tells the caller that no string is
        // stored.
        QVERIFY(p.string(QStringLiteral("n")).isNull());
        QVERIFY(!(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    // A number stored by someone else may not fit the integer reading: it reads as absent.
    void integerReadingOfStoredNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("-1e19") << QByteArray("-1e19") << qint64(0);
        QTest::newRow("1e19") << QByteArray("1e19") << qint64(0);
        // One more than the largest qint64, 9223372036854775807; -2^63 below is still in range.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << qint64(0);
        QTest::newRow("1e308") << QByteArray("1e308") << qint64(0);
        QTest::newRow("-2^63 fits") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
        QTest::newRow("truncated") << QByteArray("-41.9") << qint64(-41);
        QTest::newRow("text beyond the range") << QByteArray("\"99999999999999999999\"") << qint64(0);
    }
    void integerReadingOfStoredNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The number goes into the file as raw JSON, so the test controls its exact spelling.
        f.write("{\"launch_count\": " + json + "}");
        f.close();
        Preferences p(path);
        // The key is present, so a 0 below comes from the reading and not from a missing key.
        QVERIFY(p.contains(QStringLiteral("launch_count")));
        QCOMPARE(p.integerValue(QStringLiteral("launch_count")), expected);
    }

    // A full disk: the file keeps what it had, the values stay in memory, one warning for the whole run of
    // failures, and the next write once there is space again holds every value.
    void failedWriteKeepsTheFileAndTheValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        Preferences p(path);
        p.setValue(QStringLiteral("soundEnabled"), false);
        p.flush();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // flush() above has waited for the write, so these bytes are the baseline that the failed
        // writes must leave untouched.
        const QByteArray before = f.readAll();
        f.close();
        const auto failuresLogged = [] {
            // Delivers log entries that may still wait in this thread's event queue before they
            // are counted.
            QCoreApplication::sendPostedEvents();
            const QList<LogEntry> entries = AppLogger::shared().entries();
            return std::count_if(entries.begin(), entries.end(), [](const LogEntry& e) {
                return e.level == LogLevel::Error && e.message == QStringLiteral("Не удалось сохранить настройки");
            });
        };
        {
            // The limit equals the size of the saved file, so adding a key makes the JSON too long
            // to write. It holds for this block; the write after it must succeed.
            FileSizeLimit full { rlim_t(before.size()) };
            p.setValue(QStringLiteral("language"), QStringLiteral("ru"));
            p.flush();
            p.setValue(QStringLiteral("hotKey"), 42);
            p.flush();
            // Two flushes failed, but the second belongs to the same run of failures.
            QCOMPARE(failuresLogged(), 1);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            f.close();
            QCOMPARE(p.string(QStringLiteral("language")), QStringLiteral("ru"));
            QCOMPARE(p.integerValue(QStringLiteral("hotKey")), 42);
        }
        p.setValue(QStringLiteral("autoPasteEnabled"), true);
        p.flush();
        // The new object knows only the file, so the two values whose writes failed must have been
        // written together with the third.
        Preferences reread(path);
        QCOMPARE(reread.value(QStringLiteral("soundEnabled")), QVariant(false));
        QCOMPARE(reread.string(QStringLiteral("language")), QStringLiteral("ru"));
        QCOMPARE(reread.integerValue(QStringLiteral("hotKey")), 42);
        QCOMPARE(reread.value(QStringLiteral("autoPasteEnabled")), QVariant(true));
    }

    // Readers and the change signal see a change at once; the file follows on the writer queue, and after a
    // burst it holds the last value of every key.
    void changesAreSeenAtOnceAndWrittenAfter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        Preferences p(path);
        QSignalSpy changed(&p, &Preferences::changed);
        for (int i = 1; i <= 300; ++i) {
            p.set(PreferenceKeys::launchCount, i);
            QCOMPARE(p.get(PreferenceKeys::launchCount), qint64(i));
        }
        p.set(PreferenceKeys::activeModel, QStringLiteral("en_small"));
        // 300 counts plus one model change: signals are not merged, even if writes are.
        QCOMPARE(changed.count(), 301);
        // Readers of the file must wait for the writer queue; p itself does not need this.
        p.flush();
        Preferences reread(path);
        QCOMPARE(reread.get(PreferenceKeys::launchCount), qint64(300));
        QCOMPARE(reread.get(PreferenceKeys::activeModel), QStringLiteral("en_small"));
    }

    // The table's defaults for absent keys, and a stored value of the wrong type: a boolean that is on by
    // default stays on, one that is off reads the text as the platform does; a text key falls back.
    void tableKeysReadWithTheirDefaults()
    {
        QTemporaryDir dir;
        Preferences p(dir.filePath(QStringLiteral("p.json")));
        QCOMPARE(p.get(PreferenceKeys::soundEnabled), true);
        QCOMPARE(p.get(PreferenceKeys::copyTranscriptionEnabled), false);
        QCOMPARE(p.get(PreferenceKeys::activeModel), QStringLiteral("ru_giga"));
        QCOMPARE(p.get(PreferenceKeys::appLanguage), QStringLiteral("system"));
        QCOMPARE(p.get(PreferenceKeys::hotKeyCode), qint64(49));
        QVERIFY(p.get(PreferenceKeys::hotKeyMode).isNull());
        // Raw key strings bypass the types of the table, which is how a value of the wrong type
        // gets in.
        p.setValue(QStringLiteral("soundEnabled"), QStringLiteral("no"));
        p.setValue(QStringLiteral("copyTranscriptionEnabled"), QStringLiteral("yes"));
        p.setValue(QStringLiteral("recognized.activeModel"), 5);
        p.setValue(QStringLiteral("hotkey.keyCode"), QStringLiteral("12 keys"));
        QCOMPARE(p.get(PreferenceKeys::soundEnabled), true);
        QCOMPARE(p.get(PreferenceKeys::copyTranscriptionEnabled), true);
        QCOMPARE(p.get(PreferenceKeys::activeModel), QStringLiteral("ru_giga"));
        // The leading digits of the text are used, 12, and not the default 49.
        QCOMPARE(p.get(PreferenceKeys::hotKeyCode), qint64(12));
    }

    void unreadableFileIsKeptAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        f.close();
        Preferences p(path);
        QVERIFY(!p.contains(QStringLiteral("x")));
        p.setValue(QStringLiteral("x"), 1);
        // No flush() comes before this listing, so the old content must already be set aside when
        // setValue() returns. The suffix varies, hence the pattern.
        const QStringList aside = QDir(dir.path()).entryList({ QStringLiteral("p.json.unreadable-*") });
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
    }
};

QTEST_GUILESS_MAIN(TstPreferences)
#include "tst_preferences.moc"
