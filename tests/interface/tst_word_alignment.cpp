/*
 * Checks the functions that tie timed words to the text of a note: aligning words with ranges,
 * normalising forms, writing and reading seek links, finding the word at a time and formatting
 * times. The alignment gets the most care. Small tables fix its rules, and random texts below the
 * cell limit must equal a plain longest common subsequence written here. Above the limit, where
 * another method may come close without being equal, edited notes must keep their known places,
 * and random ones must have a sound shape and reach 98 % of the reference.
 */
#include "interface/main_window/model/WordAlignment.h"

#include <QtTest>

using WordAlignment::Range;
using Ranges = QList<Range>;
// Lets ranges, and lists of them, travel as QVariant, which the data tables need for their columns
// and QFETCH.
Q_DECLARE_METATYPE(Range)

namespace {

constexpr qsizetype NF = WordAlignment::NotFound;

// Gives the words made-up times half a second apart: 0 to 0.4, 0.5 to 0.9 and so on. The alignment
// tests compare text and ranges, so these values just have to exist.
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

// The longest common subsequence of the normalised forms written out plainly, a full table of ints:
// where two alignments are equally long the earlier word is left out.
Ranges referenceAlignment(const QString& text, const QList<TimedWord>& words)
{
    const Ranges tokens = WordAlignment::tokens(text);
    QStringList tokenForms, wordForms;
    for (const Range& t : tokens)
        tokenForms << WordAlignment::normalizedForm(text.mid(t.location, t.length));
    for (const TimedWord& w : words)
        wordForms << WordAlignment::normalizedForm(w.text);
    const qsizetype W = words.size(), T = tokens.size();
    // length[i][j] is the most pairs that words from i on and tokens from j on can make. The extra
    // row and column of zeros stand for "nothing left", so the fill and the walk can read i + 1
    // and j + 1 without a bounds check.
    std::vector<std::vector<int>> length(size_t(W + 1), std::vector<int>(size_t(T + 1), 0));
    // A word with an empty form, such as a lone dash, equals nothing here, not even a token whose
    // form is empty too.
    auto same = [&](qsizetype i, qsizetype j) { return !wordForms[i].isEmpty() && wordForms[i] == tokenForms[j]; };
    // Filled from the end, as each cell needs the ones below and to the right of it.
    for (qsizetype i = W - 1; i >= 0; --i)
        for (qsizetype j = T - 1; j >= 0; --j)
            length[i][j] = same(i, j) ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    Ranges out(W);
    // Walks from the start along a best path. For words a, b and text "b a" both ways from the
    // first cell are worth 1; the tie goes to skipping the word, so "a" stays unplaced and "b"
    // gets (0, 1). Words the walk does not reach keep the default range, which is not found.
    for (qsizetype i = 0, j = 0; i < W && j < T;) {
        if (same(i, j)) {
            out[i] = tokens[j];
            ++i;
            ++j;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

// One range per word, increasing and apart, each on a token of the word's own form.
void checkShape(const QString& text, const QList<TimedWord>& words, const Ranges& ranges)
{
    // A failed check returns from this helper alone, not from the test that called it, so the
    // caller has to ask QTest::currentTestFailed() before it goes on.
    QCOMPARE(ranges.size(), words.size());
    qsizetype end = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const Range r = ranges[i];
        // Misses are allowed and leave end untouched, so the next placed word is compared with the
        // last one that was really placed.
        if (!r.found())
            continue;
        // Starting exactly at the end of the previous range is accepted, as touching ranges do not
        // overlap.
        QVERIFY2(r.location >= end, qPrintable(QStringLiteral("word %1 overlaps or goes back").arg(i)));
        end = r.location + r.length;
        QCOMPARE(WordAlignment::normalizedForm(text.mid(r.location, r.length)),
            WordAlignment::normalizedForm(words[i].text));
    }
}

} // namespace

namespace QTest {
// Lets a failed comparison print ranges as "(21, 4)". The specialisation stands before the first
// test that compares ranges, since it must be declared before it is used. QTest frees the string,
// so it has to be a heap copy.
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
    void mendedAboveTheCellLimit_data();
    void mendedAboveTheCellLimit();
    void agreesWithTheReference();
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
    // Six letters, two line feeds and two spaces put «мир» at 10. The text left over after the
    // last word does not spoil the walk.
    QTest::newRow("any whitespace, rest ignored")
        << u"Привет\n\n  мир и ещё"_qs << QStringList { "Привет", "мир" } << Ranges { { 0, 6 }, { 10, 3 } };
    QTest::newRow("CR LF and NBSP separate")
        << u"да\r\nнет\u00A0так"_qs << QStringList { "да", "нет", "так" } << Ranges { { 0, 2 }, { 4, 3 }, { 8, 3 } };
    // A canonically equivalent match differs in length from the word: the position moves past what
    // matched, so the next word still lands on its own characters.
    QTest::newRow("decomposed text, composed word")
        << u"cafe\u0301 noir"_qs << QStringList { u"caf\u00E9"_qs, "noir" } << Ranges { { 0, 5 }, { 6, 4 } };
    // The reverse case: the word has five units and the text four. Moving on by the word's own
    // length would skip the space and miss the start of the next word.
    QTest::newRow("composed text, decomposed word")
        << u"caf\u00E9 noir"_qs << QStringList { u"cafe\u0301"_qs, "noir" } << Ranges { { 0, 4 }, { 5, 4 } };
    QTest::newRow("punctuation word placed by the exact walk")
        << u"да — нет"_qs << QStringList { "да", "—", "нет" } << Ranges { { 0, 2 }, { 3, 1 }, { 5, 3 } };

    // Longest common subsequence over normalised tokens.
    QTest::newRow("punctuation and case")
        << u"Привет, мир!"_qs << QStringList { "привет", "мир" } << Ranges { { 0, 7 }, { 8, 4 } };
    // «й» loses its breve as «ё» loses its dots, so «йод» meets «иод». The ranges still count the
    // units of the text.
    QTest::newRow("ё and й fold") << u"еще иод"_qs << QStringList { "ещё", "йод" } << Ranges { { 0, 3 }, { 4, 3 } };
    QTest::newRow("ties leave the earlier word")
        << u"b a"_qs << QStringList { "a", "b" } << Ranges { { NF, 0 }, { 0, 1 } };
    // A word that could stand on either of two tokens takes the first, which leaves the later
    // token for the words that follow.
    QTest::newRow("first of two equal tokens") << u"да да"_qs << QStringList { "Да" } << Ranges { { 0, 2 } };
    // The capital and the comma stop the exact walk here, and in the comparison by form a lone
    // dash has nothing to compare. It is left out, while in the row where the exact walk succeeds
    // the same dash is placed.
    QTest::newRow("punctuation word never placed")
        << u"да, — нет"_qs << QStringList { "Да", "—", "нет" } << Ranges { { 0, 3 }, { NF, 0 }, { 6, 3 } };
    QTest::newRow("empty word never placed")
        << u"да нет"_qs << QStringList { "", "нет" } << Ranges { { NF, 0 }, { 3, 3 } };
    // A miss in the middle costs that word alone: «три» still finds its place at 5.
    QTest::newRow("a word the text lacks")
        << u"один три"_qs << QStringList { "один", "два", "три" } << Ranges { { 0, 4 }, { NF, 0 }, { 5, 3 } };
    // An emoji is a separator: it splits the letters around it into two tokens.
    QTest::newRow("emoji splits a token") << u"ab😀cd"_qs << QStringList { "AB", "CD" } << Ranges { { 0, 2 }, { 4, 2 } };

    // Nothing to align: an empty list, not a list of misses.
    QTest::newRow("empty text") << QString() << QStringList { "a" } << Ranges {};
    // A blank text counts as empty. The result has no entries at all here, so a caller cannot
    // index it by word without checking its size first.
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
    // 3,000 × 3,000 cells is above the limit: the exact walk still places every word.
    QStringList words;
    for (int i = 0; i < 3000; ++i)
        words << QStringLiteral("слово%1").arg(i);
    const QList<TimedWord> timed = wordsOf(words);
    const QString joined = words.join(u' ');
    const Ranges all = WordAlignment::wordRanges(joined, timed);
    QCOMPARE(all.size(), 3000);
    // The last word, «слово2999», has 5 letters and 4 digits, so its range is the last 9 units of
    // the text. If one word before it had been lost or shifted, this would be the place to see it.
    QCOMPARE(all.last(), (Range { joined.size() - 9, 9 }));

    // Above the limit too the forms ignore case and diacritics, and a word takes its whole token: the
    // decomposed «Ё» is two units of the text against one of the word.
    QStringList shown = words;
    shown[0] = u"Е\u0308ж,"_qs;
    shown[1] = u"еж"_qs;
    const QString text = shown.join(u' ');
    // A copy, so that the plain words stay as they are and just the first two get forms that
    // differ from the text.
    QList<TimedWord> timed2 = timed;
    timed2[0].text = u"ёж"_qs;
    timed2[1].text = u"ЁЖ"_qs;
    const Ranges folded = WordAlignment::wordRanges(text, timed2);
    // Capital, combining mark, «ж» and comma make 4 units; after the space the next word starts at
    // 5. The spoken «ёж» has two units, so the length comes from the token and not from the word.
    QCOMPARE(folded.at(0), (Range { 0, 4 }));
    QCOMPARE(folded.at(1), (Range { 5, 2 }));
    QCOMPARE(folded.last(), (Range { text.size() - 9, 9 }));
}

namespace {
// The data table carries these values as int and the test casts them back, which spares a
// meta-type for the enum.
enum class Edit { Comma, Inserted, Deleted, Replaced, ParagraphBreak, PassageDeleted, PassagePasted };
}

void TstWordAlignment::mendedAboveTheCellLimit_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("at");
    // Each near the start of a long note, where a walk that stops at the first mismatch loses the rest.
    QTest::newRow("a comma") << int(Edit::Comma) << 1;
    // Index 6 is even, so the edit falls at a rare word, while index 1 in the row above is a
    // frequent one, «и».
    QTest::newRow("an inserted word") << int(Edit::Inserted) << 6;
    QTest::newRow("a deleted word") << int(Edit::Deleted) << 6;
    QTest::newRow("a replaced word") << int(Edit::Replaced) << 6;
    QTest::newRow("a full stop, a paragraph break, a capital") << int(Edit::ParagraphBreak) << 8;
    // Words 10 to 409 go, which leaves 2,600 shown words. The alignment has to jump the whole gap
    // and pick up again at word 410.
    QTest::newRow("a passage of 400 words deleted") << int(Edit::PassageDeleted) << 10;
    QTest::newRow("a passage of 400 words pasted in") << int(Edit::PassagePasted) << 10;
}

void TstWordAlignment::mendedAboveTheCellLimit()
{
    QFETCH(int, edit);
    QFETCH(int, at);
    // 3,000 words, every other one of a handful of frequent words, so the blocks between the rare
    // words hold repeated forms: 3,000 × ~3,000 cells, above the limit.
    const QStringList frequent { "и", "в", "не", "на", "что" };
    QStringList spoken;
    // Odd places take the frequent words in turn, «и», «в», «не», «на», «что»; even places get a
    // word that occurs once. So each frequent word comes back every ten places and cannot be
    // placed by its form alone.
    for (int i = 0; i < 3000; ++i)
        spoken << (i % 2 ? frequent.at((i / 2) % frequent.size()) : QStringLiteral("слово%1").arg(i));
    QStringList shown;
    QList<qsizetype> tokenOf; // the shown word each spoken word stands as, -1 for none
    for (int i = 0; i < spoken.size(); ++i) {
        const bool passage = i >= at && i < at + 400;
        if (Edit(edit) == Edit::Deleted && i == at) {
            tokenOf << -1;
            continue;
        }
        if (Edit(edit) == Edit::PassageDeleted && passage) {
            tokenOf << -1;
            continue;
        }
        // The replacement takes up a shown word, but its form differs from the spoken one, so a
        // right alignment leaves the spoken word without a range.
        if (Edit(edit) == Edit::Replaced && i == at) {
            tokenOf << -1;
            shown << u"замена"_qs;
            continue;
        }
        if (Edit(edit) == Edit::Inserted && i == at)
            shown << u"лишнее"_qs;
        // The pasted passage mixes in the same frequent words, which tempts the alignment to put
        // spoken words inside it. With the paste at 10, spoken word 10 stands as shown word 410.
        if (Edit(edit) == Edit::PassagePasted && i == at)
            for (int k = 0; k < 400; ++k)
                shown << (k % 2 ? frequent.at(k % frequent.size()) : QStringLiteral("вставка%1").arg(k));
        // Read before the append, so it is the index the word is about to get, with earlier
        // insertions and deletions already counted.
        tokenOf << shown.size();
        shown << spoken.at(i);
    }
    QString text;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        // For the paragraph break with at = 8 the full stop and blank line come before shown word
        // 9, and that word, «что», is put in capitals. The stop sticks to word 8 and becomes part
        // of its range.
        if (k > 0)
            text += Edit(edit) == Edit::ParagraphBreak && k == tokenOf.at(at) + 1 ? u".\n\n"_qs : u" "_qs;
        text += Edit(edit) == Edit::ParagraphBreak && k == tokenOf.at(at) + 1 ? shown.at(k).toUpper() : shown.at(k);
        if (Edit(edit) == Edit::Comma && k == tokenOf.at(at))
            text += u',';
    }

    const QList<TimedWord> words = wordsOf(spoken);
    // Makes sure the case really is above the limit; if the limit were raised, the test would
    // otherwise quietly check the exact table instead.
    QVERIFY(qint64(words.size()) * WordAlignment::tokens(text).size() > WordAlignment::CellLimit);
    const Ranges tokens = WordAlignment::tokens(text);
    Ranges expected;
    // tokenOf counts shown words, and that index is good for tokens too, because each shown word
    // holds no space and so makes one token, whatever mark is attached.
    for (qsizetype t : std::as_const(tokenOf))
        expected << (t < 0 ? Range {} : tokens.at(t));
    const Ranges got = WordAlignment::wordRanges(text, words);
    QCOMPARE(got, expected);
}

void TstWordAlignment::agreesWithTheReference()
{
    QRandomGenerator rng(20261218);
    // «ещё» and «еще», like «Йод» and «иод», share a form, so ties are frequent and the tie rule
    // is put to work. The empty word must stay last: the draw for the shown text leaves out the
    // last entry.
    const QStringList vocabulary { "да", "нет", "ещё", "еще", "Йод", "иод", "мир", "" };
    const QStringList marks { "", "", ",", ".", "!", "»" };
    auto shownForm = [&](const QString& w) -> QString {
        // One word in four gets a capital. The check for an empty word guards at(0), which must
        // not be called on an empty string.
        const QString s = rng.bounded(4) == 0 && !w.isEmpty() ? QString(w.at(0).toUpper() + w.mid(1)) : w;
        return s + marks.at(rng.bounded(int(marks.size())));
    };

    // Under the limit: the same ranges as the plain table, tie rule included. The text starts with a
    // dash, which no word is, so the exact walk never takes over.
    for (int round = 0; round < 400; ++round) {
        QStringList spoken, shown { "—" };
        // The upper bound is exclusive: 1 to 12 spoken words here and 0 to 13 shown ones below,
        // besides the leading dash.
        for (int i = int(rng.bounded(1, 13)); i > 0; --i)
            spoken << vocabulary.at(rng.bounded(int(vocabulary.size())));
        for (int j = int(rng.bounded(0, 14)); j > 0; --j) {
            const QString w = vocabulary.at(rng.bounded(int(vocabulary.size()) - 1));
            shown << (rng.bounded(6) == 0 ? u"—"_qs : shownForm(w));
        }
        const QString text = shown.join(rng.bounded(3) == 0 ? u"\n\n"_qs : u" "_qs);
        const QList<TimedWord> words = wordsOf(spoken);
        QCOMPARE(WordAlignment::wordRanges(text, words), referenceAlignment(text, words));
    }

    // Above the limit: notes of 2,300 to 2,600 words, a wide or a narrow vocabulary, 2 % of the words
    // replaced, deleted or inserted and some punctuation. The shape always holds, and the alignment
    // places nearly as many words as the longest common subsequence and nearly every standing word
    // on its own token.
    for (int round = 0; round < 6; ++round) {
        // Odd rounds use 12 different words, so nearly everything repeats and few words can serve
        // as anchors; even rounds draw from up to 1,500.
        const bool narrow = round % 2;
        QStringList lexicon;
        for (int k = 0; k < (narrow ? 12 : 1500); ++k)
            lexicon << QStringLiteral("с%1").arg(k);
        QStringList spoken, shown;
        QList<qsizetype> tokenOf;
        const int count = int(rng.bounded(2300, 2600));
        for (int i = 0; i < count; ++i) {
            // Frequent words first: a wide vocabulary still repeats its head.
            const QString w = lexicon.at(int(rng.bounded(int(rng.bounded(1, int(lexicon.size()) + 1)))));
            // With 12 words the two nested draws give the first entry a chance of about 26 % and
            // the last one 1 in 144, a slope rather like that of real speech.
            spoken << w;
            // One face each for replacing, deleting and inserting. In 2,400 words that makes about
            // 16 edits of each kind.
            const int dice = int(rng.bounded(150));
            if (dice == 0) {
                shown << u"замена"_qs;
                tokenOf << -1;
            } else if (dice == 1) {
                tokenOf << -1;
            } else {
                // The inserted word comes from the same lexicon and may equal its neighbour. A
                // spoken word can then rightly stand on either token, so the last check cannot ask
                // for every word on its own token.
                if (dice == 2)
                    shown << lexicon.at(rng.bounded(int(lexicon.size())));
                tokenOf << shown.size();
                shown << shownForm(w);
            }
        }
        const QString text = shown.join(u' ');
        const QList<TimedWord> words = wordsOf(spoken);
        QVERIFY(qint64(words.size()) * shown.size() > WordAlignment::CellLimit);

        const Ranges got = WordAlignment::wordRanges(text, words);
        checkShape(text, words, got);
        // Stops at the first bad shape, as the counts below index the ranges by word and mean
        // nothing if the list has the wrong size.
        if (QTest::currentTestFailed())
            return;
        const Ranges reference = referenceAlignment(text, words);
        const auto placed
            = [](const Ranges& r) { return std::count_if(r.begin(), r.end(), [](Range x) { return x.found(); }); };
        // Integer arithmetic rounds the bound down: for 2,401 placed by the reference, at least
        // 2,352 are asked for.
        QVERIFY2(placed(got) >= placed(reference) * 98 / 100,
            qPrintable(QStringLiteral("round %1: %2 placed, the reference %3")
                           .arg(round)
                           .arg(placed(got))
                           .arg(placed(reference))));
        const Ranges tokens = WordAlignment::tokens(text);
        qsizetype standing = 0, own = 0;
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (tokenOf.at(i) < 0)
                continue;
            ++standing;
            // Adds one when the range is exactly the token the word was written as. A word placed
            // on an equal word elsewhere counts as placed above but not here.
            own += got.at(i) == tokens.at(tokenOf.at(i));
        }
        QVERIFY2(own >= standing * 98 / 100,
            qPrintable(QStringLiteral("round %1: %2 of %3 on their own token").arg(round).arg(own).arg(standing)));
    }
}

void TstWordAlignment::normalizedForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("form");
    QTest::newRow("punctuation and case") << u"«Привет,»"_qs << u"привет"_qs;
    QTest::newRow("ё") << u"ЕЩЁ"_qs << u"еще"_qs;
    QTest::newRow("dash only") << u"—"_qs << QString();
    // Separators inside a number go too, so «12,5» and «1,25» have the same form. Such words are
    // told apart by their order alone.
    QTest::newRow("digits kept") << u"12,5%"_qs << u"125"_qs;
    // A joiner belongs to the letter before it, as a mark does, and goes with anything else.
    QTest::newRow("joiner in a letter cluster") << u"a\u200Db"_qs << u"a\u200Db"_qs;
    QTest::newRow("non-joiner in a letter cluster") << u"Ab\u200Cc"_qs << u"ab\u200Cc"_qs;
    QTest::newRow("joiner after punctuation") << u"«\u200Dab"_qs << u"ab"_qs;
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
    // The number is read from the path, so the part between the scheme and the path may be
    // anything.
    QTest::newRow("host plays no part") << u"brimvel://other/7"_qs << 7.0;
    QTest::newRow("another scheme") << u"https://seek/12.48"_qs << -1.0;
    // QUrl turns a scheme into lower case when it parses, so refusing this one takes a look at the
    // link as it was written.
    QTest::newRow("scheme case") << u"BRIMVEL://seek/1"_qs << -1.0;
    QTest::newRow("not a number") << u"brimvel://seek/abc"_qs << -1.0;
    // %20 decodes to a space. A number parser that skips leading blanks would accept this link, so
    // the blank has to be refused separately.
    QTest::newRow("leading blank") << u"brimvel://seek/%201"_qs << -1.0;
    QTest::newRow("trailing garbage") << u"brimvel://seek/1x"_qs << -1.0;
    // The digits are well formed but overflow a double to infinity, which is no place to seek to.
    QTest::newRow("infinite") << u"brimvel://seek/1e999"_qs << -1.0;
    QTest::newRow("nan") << u"brimvel://seek/nan"_qs << -1.0;
    QTest::newRow("no number") << u"brimvel://seek/"_qs << -1.0;
}

void TstWordAlignment::seekLinks()
{
    QFETCH(QString, href);
    QFETCH(double, seconds);
    const std::optional<double> t = WordAlignment::seekTime(href);
    // The value -1 in the table means that no time is expected, so a row cannot ask for a negative
    // time.
    if (seconds < 0)
        QVERIFY2(!t, qPrintable(QString::number(t.value_or(0))));
    else
        QCOMPARE(t, std::optional<double>(seconds));
}

void TstWordAlignment::linkWritesTheShortestNumber()
{
    QCOMPARE(WordAlignment::seekLink(12.48), u"brimvel://seek/12.48"_qs);
    // A whole number is written with ".0", so a link has a decimal point whatever the time.
    QCOMPARE(WordAlignment::seekLink(3), u"brimvel://seek/3.0"_qs);
    QCOMPARE(WordAlignment::seekLink(0), u"brimvel://seek/0.0"_qs);
    // A plain decimal text, never an exponent, at any size.
    QCOMPARE(WordAlignment::seekLink(0.0001), u"brimvel://seek/0.0001"_qs);
    QCOMPARE(WordAlignment::seekLink(1e15), u"brimvel://seek/1000000000000000.0"_qs);
    QCOMPARE(WordAlignment::seekLink(1e-7), u"brimvel://seek/0.0000001"_qs);
    // The values go to the ends of the range, 5e-324 being the smallest positive double, and
    // include 1.0 / 3, which has no short decimal form. A fixed number of decimals would fail on
    // them.
    for (double v : { 0.1, 1.0 / 3, 1234.5678, 0.0625, 1e-4, 1e15, 1e21, 1.5e-10, 123456789.125, 5e-324, 1.7e308 }) {
        const QString link = WordAlignment::seekLink(v);
        const QString number = link.mid(15);
        QVERIFY2(!number.contains(u'e') && number.contains(u'.'), qPrintable(link));
        // Inside std::optional the doubles are compared with ==, not with the tolerance QCOMPARE
        // gives to plain doubles, so the number must come back exactly.
        QCOMPARE(WordAlignment::seekTime(link), std::optional<double>(v));
    }
}

void TstWordAlignment::currentWordIndex_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("index"); // -1: none
    // Words: [1, 2), [2, 2.5), [3, 4)
    QTest::newRow("before the first") << 0.5 << -1;
    QTest::newRow("at a start") << 1.0 << 0;
    QTest::newRow("inside") << 1.5 << 0;
    // At 2.0 the first word ends and the second begins, and the later one wins: the answer is the
    // last word whose start is not after the time.
    QTest::newRow("end is the next start") << 2.0 << 1;
    // 2.7 lies between the end of "b" at 2.5 and the start of "c" at 3. The highlight stays on "b"
    // through the pause instead of flickering off.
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
    // An empty list has no current word at any time and must give no value, not index 0.
    QVERIFY(!WordAlignment::currentWordIndex({}, 1));
}

void TstWordAlignment::formatTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Times below zero are shown as zero, so a label has no minus sign.
    QTest::newRow("negative") << -3.0 << u"00:00"_qs;
    QTest::newRow("rounds down") << 0.4 << u"00:00"_qs;
    QTest::newRow("half up") << 0.5 << u"00:01"_qs;
    // 4,503 seconds are 75 minutes and 3 seconds. There is no hours field; the minutes simply go
    // on past 59.
    QTest::newRow("minutes past 59") << 4503.0 << u"75:03"_qs;
}

void TstWordAlignment::formatTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(WordAlignment::formatTime(seconds), text);
}

// Runs on a core application without a GUI, so these tests need no display, and widgets cannot be
// used in them.
QTEST_GUILESS_MAIN(TstWordAlignment)
#include "tst_word_alignment.moc"
