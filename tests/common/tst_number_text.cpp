/*
 * Checks that numbers turn into text and back with a dot as the separator, whatever the process
 * locale says. fixed() is compared both with a table and with snprintf, parse() accepts a whole
 * string or nothing, parseLeading() reads a numeric start, and shortest() gives the fewest digits
 * that restore the value. The guiless main creates the QCoreApplication that adopts the locale
 * from the environment.
 */
#include "common/NumberText.h"

#include <QCoreApplication>
#include <QtTest>

#include <clocale>

// Runs under ru_RU.UTF-8 (a comma locale): the texts must not follow it.
class TstNumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QCoreApplication has already called setlocale(LC_ALL, ""); make sure the trap is armed.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        if (QByteArray(buf) != "1,5")
            qWarning("the test locale is not a comma locale (got %s); the check is weaker", buf);
    }

    void fixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tie to even down") << 2.5 << 0 << "2";
        QTest::newRow("tie to even up") << 3.5 << 0 << "4";
        // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13 and the even digit
        // wins.
        QTest::newRow("binary below tie") << 0.125 << 2 << "0.12";
        QTest::newRow("59.4 s") << 59.4 << 0 << "59";
        QTest::newRow("59.6 s") << 59.6 << 0 << "60";
        QTest::newRow("2.5 min") << 150.0 / 60.0 << 0 << "2";
        QTest::newRow("one decimal") << 1.25 << 1 << "1.2";
        QTest::newRow("negative") << -0.75 << 1 << "-0.8";
        QTest::newRow("large") << 1234567.891 << 2 << "1234567.89";
    }
    void fixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(NumberText::fixed(value, decimals), expected);
        // C's printf in the C locale is the reference.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        // snprintf obeys the locale, so its comma becomes a dot first; %f adds no digit grouping,
        // so a comma can only be the separator.
        QString c = QString::fromLatin1(buf).replace(u',', u'.');
        QCOMPARE(NumberText::fixed(value, decimals), c);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("int") << "42" << true << 42.0;
        QTest::newRow("dot") << "1.5" << true << 1.5;
        QTest::newRow("signs") << "-2.25" << true << -2.25;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("exp") << "1e3" << true << 1000.0;
        QTest::newRow("comma refused") << "1,5" << false << 0.0;
        QTest::newRow("blank refused") << " 1" << false << 0.0;
        QTest::newRow("trailing refused") << "1x" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        // Unicode classes U+0661 as a decimal digit, so a parser built on QChar::isDigit() would
        // take it; this row requires a refusal.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = NumberText::parse(text);
        QCOMPARE(v.has_value(), ok);
        // On refusal v is empty and must not be dereferenced.
        if (ok)
            QCOMPARE(*v, value);
    }

    void parseLeading()
    {
        qsizetype used = 0;
        const auto v = NumberText::parseLeading(u" 12 мин", &used);
        QVERIFY(v);
        QCOMPARE(*v, 12.0);
        // One blank plus two digits were consumed, so a caller can go on reading at index 3,
        // before the unit.
        QCOMPARE(used, 3);
        QVERIFY(!NumberText::parseLeading(u"мин"));
    }

    void shortest()
    {
        QCOMPARE(NumberText::shortest(0.1), QStringLiteral("0.1"));
        QCOMPARE(NumberText::shortest(3.0), QStringLiteral("3"));
        QCOMPARE(NumberText::shortest(1.0 / 3.0), QStringLiteral("0.3333333333333333"));
    }
};

QTEST_GUILESS_MAIN(TstNumberText)
#include "tst_number_text.moc"
