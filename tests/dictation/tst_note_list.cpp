#include "dictation/NoteList.h"

#include <QtTest>
#include <random>

namespace {

TranscriptionItem note(int n)
{
    return TranscriptionItem { QUuid::createUuid(), QStringLiteral("16.12.2026, 10:00"), QString::number(n),
        QStringLiteral("5 сек"), std::nullopt, n % 2 == 0 };
}

} // namespace

class TstNoteList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Random prepends, replacements and removals, mirrored on a plain list: the order, every position, the
    // lookup by sequence number and a copy taken on the way (which must not see later changes) all agree.
    void changesMatchAPlainList_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("empty") << 0 << 1u;
        QTest::newRow("one block") << 100 << 2u;
        QTest::newRow("many blocks") << 3000 << 3u;
    }
    void changesMatchAPlainList()
    {
        QFETCH(int, initial);
        QFETCH(unsigned, seed);
        QList<TranscriptionItem> plain;
        for (int i = 0; i < initial; ++i)
            plain.append(note(i));
        NoteList list(plain);
        QList<quint64> sequences;
        for (qsizetype i = 0; i < list.size(); ++i)
            sequences.append(list.sequenceAt(i));

        std::mt19937 rng(seed);
        NoteList copy;
        QList<TranscriptionItem> copyPlain;
        for (int step = 0; step < 4000; ++step) {
            const int op = int(rng() % 10);
            if (step == 1500) {
                copy = list;
                copyPlain = plain;
            }
            if (plain.isEmpty() || op < 3) {
                const TranscriptionItem n = note(10000 + step);
                sequences.prepend(list.prepend(n));
                plain.prepend(n);
            } else if (op < 6) {
                const qsizetype i = qsizetype(rng() % plain.size());
                plain[i].text = QString(plain.at(i).text.toString() + u'+');
                list.replace(i, plain.at(i));
            } else {
                const qsizetype i = qsizetype(rng() % plain.size());
                plain.removeAt(i);
                sequences.removeAt(i);
                list.removeAt(i);
            }
        }
        QCOMPARE(list.size(), plain.size());
        QVERIFY(list == plain);
        QCOMPARE(list.toList(), plain);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            QCOMPARE(list.at(i), plain.at(i));
            QCOMPARE(list.sequenceAt(i), sequences.at(i));
            QCOMPARE(list.indexOfSequence(sequences.at(i)), i);
            if (i > 0)
                QVERIFY(sequences.at(i) < sequences.at(i - 1));
        }
        QCOMPARE(list.indexOfSequence(0), -1);
        QVERIFY(copy == copyPlain);
        if (!plain.isEmpty()) {
            QCOMPARE(list.first(), plain.first());
            QCOMPARE(list.last(), plain.last());
        }
    }

    // A selection (the search's result) is the plain list filtered, laid out as a list of its own: every position,
    // its sequence numbers falling, lookup by them, and changes made to it afterwards.
    void selectionMatchesAFilteredPlainList_data()
    {
        const int n = 3 * int(NoteList::kBlock) + 17;
        QTest::addColumn<int>("size");
        QTest::addColumn<std::vector<char>>("keep");
        QTest::newRow("empty list") << 0 << std::vector<char> {};
        QTest::newRow("none kept") << n << std::vector<char>(size_t(n), 0);
        QTest::newRow("all kept") << n << std::vector<char>(size_t(n), 1);
        std::vector<char> alternate(size_t(n), 0);
        for (size_t i = 0; i < alternate.size(); i += 2)
            alternate[i] = 1;
        QTest::newRow("every other") << n << alternate;
        std::vector<char> aroundBoundary(size_t(n), 0);
        for (int i = int(NoteList::kBlock) - 3; i < 2 * int(NoteList::kBlock) + 3; ++i)
            aroundBoundary[size_t(i)] = 1; // one block's worth and a few more, across two boundaries
        QTest::newRow("a run across blocks") << n << aroundBoundary;
        std::vector<char> last(size_t(n), 0);
        last.back() = 1;
        QTest::newRow("only the last") << n << last;
        std::vector<char> random(size_t(n), 0);
        std::mt19937 rng(7);
        for (char& k : random)
            k = char(rng() % 10 < 9); // most kept, as a common word keeps most notes
        QTest::newRow("most, at random") << n << random;
    }
    void selectionMatchesAFilteredPlainList()
    {
        QFETCH(int, size);
        QFETCH(std::vector<char>, keep);
        QList<TranscriptionItem> plain;
        for (int i = 0; i < size; ++i)
            plain.append(note(i));
        const NoteList list(plain);
        QList<TranscriptionItem> expected;
        for (int i = 0; i < size; ++i) {
            if (keep[size_t(i)])
                expected.append(plain.at(i));
        }

        NoteList selection = list.selected(keep);
        QCOMPARE(selection.size(), expected.size());
        QVERIFY(selection == expected);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(selection.at(i), expected.at(i));
            QCOMPARE(*selection.iteratorAt(i), expected.at(i));
            QVERIFY(selection.at(i).text.isSharedWith(expected.at(i).text));
            QCOMPARE(selection.indexOfSequence(selection.sequenceAt(i)), i);
            if (i > 0)
                QVERIFY(selection.sequenceAt(i) < selection.sequenceAt(i - 1));
        }
        // The source is untouched, and the selection changes as any list does.
        QVERIFY(list == plain);
        const TranscriptionItem added = note(-1);
        selection.prepend(added);
        expected.prepend(added);
        if (expected.size() > 2) {
            selection.removeAt(expected.size() / 2);
            expected.removeAt(expected.size() / 2);
        }
        QVERIFY(selection == expected);
        QCOMPARE(selection.indexOfSequence(selection.sequenceAt(0)), 0);
        QVERIFY(selection.sequenceAt(0) > (selection.size() > 1 ? selection.sequenceAt(1) : 0));
    }

    // A copy shares the notes; a change to one leaves the other as it was.
    void copiesAreIndependent()
    {
        NoteList a { note(1), note(2), note(3) };
        const NoteList b = a;
        QVERIFY(a.isSharedWith(b));
        a.replace(1, note(20));
        a.removeAt(0);
        QCOMPARE(b.size(), 3);
        QCOMPARE(b.at(1).text, QStringLiteral("2"));
        QCOMPARE(a.at(0).text, QStringLiteral("20"));
        QVERIFY(!a.isSharedWith(b));
        QVERIFY(a != b);
    }

    // The range a list view compares after a change in place: only the block that was copied.
    void unsharedRangeCoversTheChangedBlock()
    {
        QList<TranscriptionItem> plain;
        for (int i = 0; i < 3 * int(NoteList::kBlock); ++i)
            plain.append(note(i));
        const NoteList before(plain);
        NoteList after = before;
        QCOMPARE(after.unsharedRange(before), (std::pair<qsizetype, qsizetype> { 0, 0 }));
        const qsizetype changed = NoteList::kBlock + 5;
        after.replace(changed, note(-1));
        const auto range = after.unsharedRange(before);
        QVERIFY(range);
        QVERIFY(range->first <= changed && changed < range->second);
        QCOMPARE(range->second - range->first, NoteList::kBlock);
        QCOMPARE(*after.iteratorAt(changed), after.at(changed));
        QVERIFY(after.iteratorAt(after.size()) == after.end());
        after.prepend(note(-2)); // laid out differently now
        QVERIFY(!after.unsharedRange(before));
    }
};

QTEST_GUILESS_MAIN(TstNoteList)
#include "tst_note_list.moc"
