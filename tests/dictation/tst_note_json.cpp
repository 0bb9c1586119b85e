#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"

#include <QFile>
#include <QtTest>

namespace {
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(BRIMVEL_TEST_FIXTURES "/history/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}
} // namespace

class TstNoteJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyRoundTripIsByteExact()
    {
        const QByteArray golden = fixture(QStringLiteral("history.json"));
        QString error;
        const auto items = historyFromJson(golden, &error);
        QVERIFY2(items, qPrintable(error));
        QCOMPARE(items->size(), 3);
        const TranscriptionItem& first = items->at(0);
        QCOMPARE(first.id, QUuid::fromString(QStringLiteral("6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b")));
        QCOMPARE(first.text, QStringLiteral("Привет, мир — «ёж» 😀\n\nВторая строка: \"кавычки\", \\ и a/b"));
        QCOMPARE(first.speedup, std::optional<double>(4.25));
        QCOMPARE(first.isUnread, std::optional<bool>(true));
        QCOMPARE(items->at(1).isUnread, std::optional<bool>(false));
        QVERIFY(!items->at(1).speedup);
        QVERIFY(!items->at(2).speedup && !items->at(2).isUnread);
        QCOMPARE(historyToJson(*items), golden);
    }

    void readersAcceptWhatOthersWrite()
    {
        // Lower-case ids, "\/" escapes, nulls for the optional members and unknown keys all read.
        const QByteArray other = "[{\"extra\":1,\"id\":\"6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b\",\"date\":\"d\",\"text\":\"a\\/b\","
                                 "\"duration\":\"1 сек\",\"speedup\":null,\"isUnread\":null}]";
        const auto items = historyFromJson(other);
        QVERIFY(items);
        QCOMPARE(items->at(0).text, QStringLiteral("a/b"));
        QVERIFY(!items->at(0).speedup && !items->at(0).isUnread);
        const QByteArray written = "[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"a/b\",\"duration\":\"1 сек\"}]";
        QCOMPARE(historyToJson(*items), written);
    }

    void oneBadNoteMakesTheListUnreadable_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray good = "{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}";
        QTest::newRow("no duration") << QByteArray("[" + good + ",{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5C\",\"date\":\"d\",\"text\":\"t\"}]");
        QTest::newRow("id not a uuid") << QByteArray("[{\"id\":\"nope\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}]");
        QTest::newRow("id in braces") << QByteArray("[{\"id\":\"{6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B}\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}]");
        QTest::newRow("text a number") << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":5,\"duration\":\"—\"}]");
        QTest::newRow("speedup a text") << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\",\"speedup\":\"2\"}]");
        QTest::newRow("isUnread a number") << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\",\"isUnread\":1}]");
        QTest::newRow("not an array") << QByteArray("{}");
        QTest::newRow("a note that is no object") << QByteArray("[" + good + ",3]");
        QTest::newRow("truncated") << QByteArray("[" + good);
    }
    void oneBadNoteMakesTheListUnreadable()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!historyFromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void timingPayloadRoundTrip()
    {
        const TimingFilePayload payload { { { QStringLiteral("Привет"), 0, 0.48 }, { QStringLiteral("a/b \"x\""), 0.5, 1.25 } },
            12.5 };
        const QByteArray bytes = toJson(payload);
        const QByteArray expected
            = "{\"words\":[{\"text\":\"Привет\",\"start\":0,\"end\":0.48},{\"text\":\"a/b \\\"x\\\"\",\"start\":0.5,\"end\":1.25}],\"duration\":12.5}";
        QCOMPARE(bytes, expected);
        QCOMPARE(timingFilePayloadFromJson(bytes), std::optional<TimingFilePayload>(payload));
        const QByteArray empty = "{\"words\":[],\"duration\":0}";
        QCOMPARE(toJson(TimingFilePayload {}), empty);
    }

    void timingPayloadRejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no duration") << QByteArray("{\"words\":[]}");
        QTest::newRow("duration a text") << QByteArray("{\"words\":[],\"duration\":\"1\"}");
        QTest::newRow("word without end") << QByteArray("{\"words\":[{\"text\":\"a\",\"start\":0}],\"duration\":1}");
        QTest::newRow("start a text") << QByteArray("{\"words\":[{\"text\":\"a\",\"start\":\"0\",\"end\":1}],\"duration\":1}");
        QTest::newRow("word not an object") << QByteArray("{\"words\":[\"a\"],\"duration\":1}");
        QTest::newRow("array at the top") << QByteArray("[]");
    }
    void timingPayloadRejectsWrongTypes()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!timingFilePayloadFromJson(json));
    }
};

QTEST_GUILESS_MAIN(TstNoteJson)
#include "tst_note_json.moc"
