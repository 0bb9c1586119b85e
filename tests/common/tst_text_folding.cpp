/*
 * Tests text folding, which drops case and accents, and the search built on it. The fold rows fix
 * what the folded text looks like; the findAll rows fix where a match lies in the original text,
 * as start and length in UTF-16 units. Both are data-driven: each _data method fills the table
 * that the method of the same name then runs through row by row.
 */
#include "common/TextFolding.h"

#include <QtTest>

using TextFolding::Range;

// Lets a list of ranges be a column type of the findAll table.
Q_DECLARE_METATYPE(QList<Range>)

class TstTextFolding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("Russian") << "Ёжик йод ЁЛКА"
                                 << "ежик иод елка";
        QTest::newRow("Latin accents") << "Café Ångström"
                                       << "cafe angstrom";
        // The bytes CC 88 are the combining diaeresis U+0308, so three units fold to two.
        QTest::newRow("decomposed input") << QString::fromUtf8("е\xCC\x88ж") << "еж";
        QTest::newRow("beyond the BMP") << "𐐀x"
                                        << "𐐨x";
        QTest::newRow("emoji kept") << "Ок 😀"
                                    << "ок 😀";
        QTest::newRow("spaces kept") << "  a  "
                                     << "  a  ";
        // A text of nothing but an accent folds to an empty string, which the search must then
        // treat as an empty query.
        QTest::newRow("lone accent") << QString::fromUtf8("\xCC\x81") << "";
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(TextFolding::fold(text), folded);
        // Both entry points must give the same text, or positions mapped back from one would not
        // fit the other.
        QCOMPARE(TextFolding::foldWithMap(text).text, folded);
    }

    void findAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<Range>>("ranges");
        // Six letters, a comma and a blank put the second match at 8.
        QTest::newRow("case") << "Привет, ПРИВЕТ"
                              << "привет" << QList<Range> { { 0, 6 }, { 8, 6 } };
        QTest::newRow("ё = е") << "Ёлка и ёж"
                               << "е" << QList<Range> { { 0, 1 }, { 7, 1 } };
        QTest::newRow("й = и, both ways") << "мой"
                                          << "МОИ" << QList<Range> { { 0, 3 } };
        QTest::newRow("no accent finds accent") << "résumé"
                                                << "resume" << QList<Range> { { 0, 6 } };
        // The match covers the accent that follows its last letter in the original.
        QTest::newRow("decomposed original")
            << QString::fromUtf8("ёж е\xCC\x88") << "е" << QList<Range> { { 0, 1 }, { 3, 2 } };
        // The emoji is a surrogate pair, so it takes units 0 and 1, the blank 2, and the word
        // starts at 3.
        QTest::newRow("after an emoji") << "😀 кот"
                                        << "КОТ" << QList<Range> { { 3, 3 } };
        QTest::newRow("beyond the BMP") << "a𐐀b"
                                        << "𐐨" << QList<Range> { { 1, 2 } };
        QTest::newRow("trailing space exact") << "кот котик"
                                              << "кот " << QList<Range> { { 0, 4 } };
        // The search goes on after the end of a match, so the pair starting at 1 is not reported.
        QTest::newRow("not overlapping") << "аааа"
                                         << "аа" << QList<Range> { { 0, 2 }, { 2, 2 } };
        QTest::newRow("empty query") << "текст"
                                     << "" << QList<Range> {};
        QTest::newRow("query folds to nothing") << "текст" << QString::fromUtf8("\xCC\x81") << QList<Range> {};
        QTest::newRow("no match") << "текст"
                                  << "текстт" << QList<Range> {};
    }
    void findAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QList<Range>, ranges);
        QCOMPARE(TextFolding::findAll(text, query), ranges);
        // The yes-or-no search takes texts that are already folded and must agree with findAll,
        // also for an empty query: that finds nothing here, whereas QString::contains would say
        // true.
        QCOMPARE(TextFolding::containsFolded(TextFolding::fold(text), TextFolding::fold(query)), !ranges.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstTextFolding)
#include "tst_text_folding.moc"
