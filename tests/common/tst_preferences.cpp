#include "common/Preferences.h"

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
        QTest::addColumn<bool>("objectAsBoolDefaultTrue");
        QTest::newRow("absent") << QVariant() << false << true;
        QTest::newRow("true") << QVariant(true) << true << true;
        QTest::newRow("false") << QVariant(false) << false << false;
        QTest::newRow("number 0") << QVariant(0.0) << false << true;
        QTest::newRow("number 2") << QVariant(2.0) << true << true;
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << true << true;
        QTest::newRow("text no") << QVariant(QStringLiteral("no")) << false << true;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false << true;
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
            Preferences p(path);
            QSignalSpy spy(&p, &Preferences::changed);
            p.setValue(QStringLiteral("b"), true);
            p.setValue(QStringLiteral("n"), 42);
            p.setValue(QStringLiteral("s"), QStringLiteral("текст"));
            p.setValue(QStringLiteral("d"), QByteArray("\x00\x01[]", 4));
            p.setValue(QStringLiteral("t"), when);
            p.setValue(QStringLiteral("l"), QStringList { QStringLiteral("ru"), QStringLiteral("en") });
            p.setValue(QStringLiteral("gone"), 1);
            p.remove(QStringLiteral("gone"));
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
        QVERIFY(p.string(QStringLiteral("n")).isNull());
        QVERIFY(!(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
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
        const QStringList aside = QDir(dir.path()).entryList({ QStringLiteral("p.json.unreadable-*") });
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
    }
};

QTEST_GUILESS_MAIN(TstPreferences)
#include "tst_preferences.moc"
