/*
 * Tests how text is cut into user-perceived characters. graphemeBounds gives the unit offsets of
 * all breaks, from 0 to the text's size, and graphemeCount gives the number of pieces between
 * them, so the bounds always hold one entry more than the count. The first test replays a
 * published data file, the second a table of hard mixes of scripts and emoji, and the third
 * compares counts made on many threads with counts made on one.
 */
#include "common/TextUnits.h"

#include <QFile>
#include <QTest>
#include <QtConcurrent>

// User-perceived characters, checked against the Unicode Consortium's own grapheme break cases
// (Debian's unicode-data, installed by scripts/setup) and the cases that Qt's boundary finder gets wrong.
class TestTextUnits : public QObject {
    Q_OBJECT

private:
    // Builds the string unit by unit: a code point from 0x10000 up becomes a surrogate pair, while
    // a lower one is stored as a single unit without any check.
    static QString fromCodePoints(const QList<char32_t>& points)
    {
        QString s;
        for (const char32_t u : points) {
            if (u >= 0x10000)
                s += QChar::fromUcs4(u);
            else
                s += QChar(char16_t(u)); // lone surrogates of the test data stay as they are
        }
        return s;
    }

private Q_SLOTS:
    // Each line is "÷ 0020 × 0308 ÷ 000D ÷ # comment": code points with a break (÷) or none (×) between them.
    void unicodeGraphemeBreakTest()
    {
        const QString path = QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing: run scripts/setup")));
        int cases = 0;
        QStringList failures;
        while (!file.atEnd()) {
            // Cuts the comment off first, so a line holding nothing but a comment becomes empty
            // and is skipped.
            const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
            if (line.isEmpty())
                continue;
            QString text;
            // Offset 0 is put in beforehand. The sample line above gives {0, 2, 3}: two units
            // joined, then one, hence a count of 2.
            std::vector<qsizetype> expected { 0 };
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            for (const QString& f : fields) {
                if (f == QStringLiteral("÷") || f == QStringLiteral("×")) {
                    // The ÷ that opens a line meets an empty text and is passed over, since 0 is
                    // already in the list. The closing ÷ adds the full length.
                    if (f == QStringLiteral("÷") && !text.isEmpty())
                        expected.push_back(text.size());
                    continue;
                }
                bool ok = false;
                const uint u = f.toUInt(&ok, 16);
                // An unreadable field ends the whole test at once, while wrong breaks are gathered
                // and reported together.
                QVERIFY2(ok, qPrintable(line));
                text += fromCodePoints({ char32_t(u) });
            }
            ++cases;
            const std::vector<qsizetype> bounds = TextUnits::graphemeBounds(text);
            const qsizetype count = TextUnits::graphemeCount(text);
            if (bounds != expected || count != qsizetype(expected.size()) - 1)
                failures << line;
        }
        // Guards against a cut-off data file, with which the check below could pass without having
        // tested much.
        QVERIFY2(cases > 500, "the test data holds too few cases");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
    }

    void hardCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("Thai then emoji with skin tone") << QStringLiteral("ก👍🏽") << qsizetype(2);
        // Six code points make four characters, as two of the letters each carry a mark.
        QTest::newRow("Thai with vowel and tone marks") << QStringLiteral("สวัสดี") << qsizetype(4);
        QTest::newRow("skin tone then a flag") << QStringLiteral("👍🏽🇷🇺") << qsizetype(2);
        // Four regional indicators in a row must pair up two by two, not join into one.
        QTest::newRow("two flags") << QStringLiteral("🇷🇺🇺🇦") << qsizetype(2);
        QTest::newRow("CR LF beside Thai") << QStringLiteral("ก\r\nข") << qsizetype(3);
        QTest::newRow("surrogate pairs") << QStringLiteral("😀𝄞a") << qsizetype(3);
        QTest::newRow("combining marks") << QStringLiteral("е\u0301ж\u0308\u0323") << qsizetype(2);
        // Two ready syllables, then three jamo that form one more.
        QTest::newRow("Hangul syllables and jamo") << QStringLiteral("한국\u1100\u1161\u11A8") << qsizetype(3);
        QTest::newRow("ZWJ family") << QStringLiteral("👨‍👩‍👧‍👦!") << qsizetype(2);
        // The bounds of an empty text are still {0}, which keeps the size-minus-one rule and
        // back() valid.
        QTest::newRow("empty") << QString() << qsizetype(0);
    }
    void hardCases()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(TextUnits::graphemeCount(text), count);
        const std::vector<qsizetype> bounds = TextUnits::graphemeBounds(text);
        QCOMPARE(qsizetype(bounds.size()) - 1, count);
        QCOMPARE(bounds.back(), text.size());
        // The bounded count stops at its limit and never exceeds the real count.
        for (qsizetype limit = 0; limit <= count + 1; ++limit)
            QCOMPARE(TextUnits::graphemeCount(text, limit), std::min(limit, count));
    }

    // Every thread keeps its own break iterator: counts made side by side agree with counts made alone.
    void countsOnManyThreadsAtOnce()
    {
        // The texts mix scripts and emoji and are repeated one to seven times, so neighbouring
        // jobs differ in length.
        QStringList texts;
        for (int i = 0; i < 400; ++i)
            texts << QStringLiteral("Ёжик ก👍🏽 %1 สวัสดี\r\n👨‍👩‍👧 е\u0301")
                         .arg(i)
                         .repeated(1 + i % 7);
        QList<qsizetype> alone;
        for (const QString& t : texts)
            alone << TextUnits::graphemeCount(t);
        // A pool of its own allows eight threads whatever the number of processor cores.
        // blockingMapped keeps the order of its input, so the two lists can be compared entry by
        // entry.
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        const QList<qsizetype> together
            = QtConcurrent::blockingMapped(&pool, texts, [](const QString& t) { return TextUnits::graphemeCount(t); });
        QCOMPARE(together, alone);
    }
};

QTEST_GUILESS_MAIN(TestTextUnits)
#include "tst_text_units.moc"
