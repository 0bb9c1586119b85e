#include "interface/main_window/model/WordAlignment.h"

#include <QtTest>

using WordAlignment::Range;
using Ranges = QList<Range>;
Q_DECLARE_METATYPE(Range)

namespace {

constexpr qsizetype NF = WordAlignment::NotFound;

QList<TimedWord> wordsOf(const QStringList& texts)
{
    QList<TimedWord> out;
    double t = 0;
    for (const QString& s : texts) {
        out.append({ s, t, t + 0.4 });
        t += 0.5;
    }
    return out;
}

} // namespace

namespace QTest {
template <> char* toString(const Range& r)
{
    const QByteArray s = "(" + QByteArray::number(r.location) + ", " + QByteArray::number(r.length) + ")";
    return qstrdup(s.constData());
}
} // namespace QTest

class TstWordAlignment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordRanges_data();
    void wordRanges();
    void aboveTheCellLimit();
    void normalizedForm_data();
    void normalizedForm();
    void seekLinks_data();
    void seekLinks();
    void linkWritesTheShortestNumber();
    void currentWordIndex_data();
    void currentWordIndex();
    void formatTime_data();
    void formatTime();
};

void TstWordAlignment::wordRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Ranges>("expected");

    // Exact walk.
    QTest::newRow("joined by a space") << u"Привет мир"_qs << QStringList { "Привет", "мир" }
                                       << Ranges { { 0, 6 }, { 7, 3 } };
    QTest::newRow("any whitespace, rest ignored")
        << u"Привет\n\n  мир и ещё"_qs << QStringList { "Привет", "мир" } << Ranges { { 0, 6 }, { 10, 3 } };
    QTest::newRow("CR LF and NBSP separate")
        << u"да\r\nнет\u00A0так"_qs << QStringList { "да", "нет", "так" } << Ranges { { 0, 2 }, { 4, 3 }, { 8, 3 } };
    // A canonically equivalent match differs in length from the word: the position moves past what
    // matched, so the next word still lands on its own characters.
    QTest::newRow("decomposed text, composed word")
        << u"cafe\u0301 noir"_qs << QStringList { u"caf\u00E9"_qs, "noir" } << Ranges { { 0, 5 }, { 6, 4 } };
    QTest::newRow("composed text, decomposed word")
        << u"caf\u00E9 noir"_qs << QStringList { u"cafe\u0301"_qs, "noir" } << Ranges { { 0, 4 }, { 5, 4 } };
    QTest::newRow("punctuation word placed by the exact walk")
        << u"да — нет"_qs << QStringList { "да", "—", "нет" } << Ranges { { 0, 2 }, { 3, 1 }, { 5, 3 } };

    // Longest common subsequence over normalised tokens.
    QTest::newRow("punctuation and case")
        << u"Привет, мир!"_qs << QStringList { "привет", "мир" } << Ranges { { 0, 7 }, { 8, 4 } };
    QTest::newRow("ё and й fold") << u"еще иод"_qs << QStringList { "ещё", "йод" } << Ranges { { 0, 3 }, { 4, 3 } };
    QTest::newRow("ties leave the earlier word")
        << u"b a"_qs << QStringList { "a", "b" } << Ranges { { NF, 0 }, { 0, 1 } };
    QTest::newRow("first of two equal tokens") << u"да да"_qs << QStringList { "Да" } << Ranges { { 0, 2 } };
    QTest::newRow("punctuation word never placed")
        << u"да, — нет"_qs << QStringList { "Да", "—", "нет" } << Ranges { { 0, 3 }, { NF, 0 }, { 6, 3 } };
    QTest::newRow("empty word never placed")
        << u"да нет"_qs << QStringList { "", "нет" } << Ranges { { NF, 0 }, { 3, 3 } };
    QTest::newRow("a word the text lacks")
        << u"один три"_qs << QStringList { "один", "два", "три" } << Ranges { { 0, 4 }, { NF, 0 }, { 5, 3 } };
    // An emoji is a separator: it splits the letters around it into two tokens.
    QTest::newRow("emoji splits a token") << u"ab😀cd"_qs << QStringList { "AB", "CD" } << Ranges { { 0, 2 }, { 4, 2 } };

    // Nothing to align: an empty list, not a list of misses.
    QTest::newRow("empty text") << QString() << QStringList { "a" } << Ranges {};
    QTest::newRow("only spaces") << u"  \n "_qs << QStringList { "a" } << Ranges {};
    QTest::newRow("no words") << u"a b"_qs << QStringList {} << Ranges {};
}

void TstWordAlignment::wordRanges()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(Ranges, expected);
    QCOMPARE(WordAlignment::wordRanges(text, wordsOf(words)), expected);
}

void TstWordAlignment::aboveTheCellLimit()
{
    // 3,000 × 3,000 cells is above the limit: the exact walk still places every word, and the
    // greedy walk, which matches whole word texts, stops at text left between words.
    QStringList words;
    for (int i = 0; i < 3000; ++i)
        words << QStringLiteral("слово%1").arg(i);
    const QList<TimedWord> timed = wordsOf(words);
    const QString joined = words.join(u' ');
    const Ranges all = WordAlignment::wordRanges(joined, timed);
    QCOMPARE(all.size(), 3000);
    QCOMPARE(all.last(), (Range { joined.size() - 9, 9 }));

    QString withComma = joined;
    withComma.insert(words.first().size(), u',');
    const Ranges greedy = WordAlignment::wordRanges(withComma, timed);
    QCOMPARE(greedy.size(), 3000);
    QCOMPARE(greedy.first(), (Range { 0, 6 }));
    QVERIFY(std::all_of(greedy.begin() + 1, greedy.end(), [](const Range& r) { return !r.found(); }));

    // The greedy walk's second try ignores case and diacritics, and steps past what matched: the
    // decomposed «Ё» is two units of the text against one of the word.
    QStringList shown = words;
    shown[0] = u"Е\u0308ж"_qs;
    shown[1] = u"еж"_qs;
    const QString text = shown.join(u' ');
    QList<TimedWord> timed2 = timed;
    timed2[0].text = u"ёж"_qs;
    timed2[1].text = u"ЁЖ"_qs;
    const Ranges folded = WordAlignment::wordRanges(text, timed2);
    QCOMPARE(folded.at(0), (Range { 0, 3 }));
    QCOMPARE(folded.at(1), (Range { 4, 2 }));
    QCOMPARE(folded.last(), (Range { text.size() - 9, 9 }));
}

void TstWordAlignment::normalizedForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");
    QTest::newRow("punctuation and case") << u"«Привет,»"_qs << u"привет"_qs;
    QTest::newRow("ё") << u"ЕЩЁ"_qs << u"еще"_qs;
    QTest::newRow("dash only") << u"—"_qs << QString();
    QTest::newRow("digits kept") << u"12,5%"_qs << u"125"_qs;
}

void TstWordAlignment::normalizedForm()
{
    QFETCH(QString, text);
    QFETCH(QString, form);
    QCOMPARE(WordAlignment::normalizedForm(text), form);
}

void TstWordAlignment::seekLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<double>("seconds"); // -1: not ours
    QTest::newRow("ours") << u"brimvel://seek/12.48"_qs << 12.48;
    QTest::newRow("whole number") << u"brimvel://seek/3.0"_qs << 3.0;
    QTest::newRow("exponent") << u"brimvel://seek/1e2"_qs << 100.0;
    QTest::newRow("host plays no part") << u"brimvel://other/7"_qs << 7.0;
    QTest::newRow("another scheme") << u"https://seek/12.48"_qs << -1.0;
    QTest::newRow("scheme case") << u"BRIMVEL://seek/1"_qs << -1.0;
    QTest::newRow("not a number") << u"brimvel://seek/abc"_qs << -1.0;
    QTest::newRow("leading blank") << u"brimvel://seek/%201"_qs << -1.0;
    QTest::newRow("trailing garbage") << u"brimvel://seek/1x"_qs << -1.0;
    QTest::newRow("infinite") << u"brimvel://seek/1e999"_qs << -1.0;
    QTest::newRow("nan") << u"brimvel://seek/nan"_qs << -1.0;
    QTest::newRow("no number") << u"brimvel://seek/"_qs << -1.0;
}

void TstWordAlignment::seekLinks()
{
    QFETCH(QString, href);
    QFETCH(double, seconds);
    const std::optional<double> t = WordAlignment::seekTime(href);
    if (seconds < 0)
        QVERIFY2(!t, qPrintable(QString::number(t.value_or(0))));
    else
        QCOMPARE(t, std::optional<double>(seconds));
}

void TstWordAlignment::linkWritesTheShortestNumber()
{
    QCOMPARE(WordAlignment::seekLink(12.48), u"brimvel://seek/12.48"_qs);
    QCOMPARE(WordAlignment::seekLink(3), u"brimvel://seek/3.0"_qs);
    QCOMPARE(WordAlignment::seekLink(0), u"brimvel://seek/0.0"_qs);
    for (double v : { 0.1, 1.0 / 3, 1234.5678, 0.0625 })
        QCOMPARE(WordAlignment::seekTime(WordAlignment::seekLink(v)), std::optional<double>(v));
}

void TstWordAlignment::currentWordIndex_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("index"); // -1: none
    // Words: [1, 2), [2, 2.5), [3, 4)
    QTest::newRow("before the first") << 0.5 << -1;
    QTest::newRow("at a start") << 1.0 << 0;
    QTest::newRow("inside") << 1.5 << 0;
    QTest::newRow("end is the next start") << 2.0 << 1;
    QTest::newRow("pause keeps the earlier") << 2.7 << 1;
    QTest::newRow("at the last end") << 4.0 << 2;
    QTest::newRow("after everything") << 99.0 << 2;
}

void TstWordAlignment::currentWordIndex()
{
    QFETCH(double, t);
    QFETCH(int, index);
    const QList<TimedWord> words { { "a", 1, 2 }, { "b", 2, 2.5 }, { "c", 3, 4 } };
    const std::optional<int> got = WordAlignment::currentWordIndex(words, t);
    QCOMPARE(got.value_or(-1), index);
    QVERIFY(!WordAlignment::currentWordIndex({}, 1));
}

void TstWordAlignment::formatTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << -3.0 << u"00:00"_qs;
    QTest::newRow("rounds down") << 0.4 << u"00:00"_qs;
    QTest::newRow("half up") << 0.5 << u"00:01"_qs;
    QTest::newRow("minutes past 59") << 4503.0 << u"75:03"_qs;
}

void TstWordAlignment::formatTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(WordAlignment::formatTime(seconds), text);
}

QTEST_GUILESS_MAIN(TstWordAlignment)
#include "tst_word_alignment.moc"
