/*
 * Checks four text functions through tables of input and expected output: splitting into
 * paragraphs, the quick test for texts that need no splitting, removal of hesitation sounds before
 * pasting, and the ending of automatically pasted text. The rows share no state and can run in any
 * order. The quick test and the splitter are tied together: whatever the first lets through, the
 * second must return as it was.
 */
#include "dictation/TextFormatter.h"

#include <QtTest>

class TstTextFormatter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paragraphs_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        // The closing quote after the dot belongs to the same sentence, so no break may fall
        // between them.
        QTest::newRow("closing guillemet stays with its sentence")
            << QStringLiteral("Он сказал: «Да.» Потом ушёл.") << QStringLiteral("Он сказал: «Да.» Потом ушёл.");
        // A dot followed by a lower-case letter ends no sentence, which keeps abbreviations whole.
        QTest::newRow("lower case after a dot") << QStringLiteral("т. е. это так") << QStringLiteral("т. е. это так");
        // The dot inside 3.5 does not count, so the third sentence is "Да." and the break comes
        // after it.
        QTest::newRow("decimal number") << QStringLiteral("Цена 3.5. Это много. Да. Нет.")
                                        << QStringLiteral("Цена 3.5. Это много. Да.\n\nНет.");
        // A paragraph holds up to three sentences; the fourth opens a new one.
        QTest::newRow("four sentences") << QStringLiteral("Раз. Два. Три. Четыре.")
                                        << QStringLiteral("Раз. Два. Три.\n\nЧетыре.");
        // A sentence that begins with a dash is a line of dialogue and gets its own paragraph,
        // however short the one before it.
        QTest::newRow("dialogue lines") << QStringLiteral("Он спросил. — Куда? — Домой.")
                                        << QStringLiteral("Он спросил.\n\n— Куда?\n\n— Домой.");
        QTest::newRow("en dash and guillemet dash")
            << QStringLiteral("Раз. – Два. «— Три.") << QStringLiteral("Раз.\n\n– Два.\n\n«— Три.");
        // A dash right before an opening quote also starts a paragraph at that sentence, but the
        // next sentence joins it.
        QTest::newRow("dash before a quote inside")
            << QStringLiteral("Раз. Он ответил — «нет». Два.") << QStringLiteral("Раз.\n\nОн ответил — «нет». Два.");
        // "?!" ends one sentence, not two. Counted twice, it would bring the break forward by one
        // sentence.
        QTest::newRow("mark pairs cut once")
            << QStringLiteral("Что?! Да. Нет. Ага. Угу.") << QStringLiteral("Что?! Да. Нет.\n\nАга. Угу.");
        // "Раз… Два." counts as one sentence, so there are only three and no break.
        QTest::newRow("ellipsis is no end mark")
            << QStringLiteral("Раз… Два. Три. Четыре.") << QStringLiteral("Раз… Два. Три. Четыре.");
        QTest::newRow("quote opens a sentence")
            << QStringLiteral("А. Б. В. \"Г\".") << QStringLiteral("А. Б. В.\n\n\"Г\".");
        // Spaces and tabs between sentences shrink to one space, but a line break stays with the
        // sentence after it. That is why a space stands before \n in the result.
        QTest::newRow("line breaks and tabs between sentences")
            << QStringLiteral("Раз.\t Два.\nТри.  \tЧетыре.") << QStringLiteral("Раз. Два. \nТри.\n\nЧетыре.");
        QTest::newRow("end mark at the very end") << QStringLiteral("Раз.   ") << QStringLiteral("Раз.");
        QTest::newRow("spaces and tabs only") << QStringLiteral(" \t  ") << QString();
        QTest::newRow("line breaks only") << QStringLiteral("\n\n") << QStringLiteral("\n\n");
        // The accent combines with the space into one character, so the two are trimmed together
        // and no loose accent remains.
        QTest::newRow("a space and its accent at the end") << QStringLiteral("слово \u0301") << QStringLiteral("слово");
        QTest::newRow("emoji and combining marks") << QStringLiteral("Ok 👍🏽. Éte. Ёж. Йод.")
                                                   << QStringLiteral("Ok 👍🏽. Éte. Ёж.\n\nЙод.");
    }
    void paragraphs()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextFormatter::formatIntoParagraphs(input), expected);
    }

    // The load passes over the texts that the formatter is known to leave as they are, without it: each such
    // text must indeed come back unchanged, whether held at a byte a character or in UTF-16.
    void leavesUnchanged_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("known");
        QTest::newRow("unpunctuated dictation")
            << QStringLiteral("сегодня мы обсудили план работ и решили начать с отчёта потом позвонить клиенту")
            << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("dashes, quotes, ellipsis")
            << QStringLiteral("так… «да» — нет №5 100 ₽") << true;
        QTest::newRow("a line break inside") << QStringLiteral("раз\nдва") << true;
        QTest::newRow("UTF-16 text") << QStringLiteral("Ångström и ещё") << true;
        // False means only "not known to stay the same". Any sentence end is enough for it, even
        // where the splitter might change nothing.
        QTest::newRow("a sentence end") << QStringLiteral("Раз. Два") << false;
        QTest::newRow("a question") << QStringLiteral("раз? два") << false;
        QTest::newRow("space at the end") << QStringLiteral("слово ") << false;
        QTest::newRow("tab at the start") << QStringLiteral("\tслово") << false;
        QTest::newRow("no-break space at the end") << QStringLiteral("слово\u00A0") << false;
        QTest::newRow("a space and its accent at the end") << QStringLiteral("слово \u0301") << false;
        QTest::newRow("emoji at the end") << QStringLiteral("ок 😀") << false;
    }
    void leavesUnchanged()
    {
        QFETCH(QString, input);
        QFETCH(bool, known);
        QCOMPARE(TextFormatter::leavesUnchanged(QStringView(input)), known);
        // The same answer is required from both forms of the text, so a change to one path must be
        // made in the other.
        QCOMPARE(TextFormatter::leavesUnchanged(NoteText(input)), known);
        // The promise runs one way, so rows marked false are not compared here.
        if (known)
            QCOMPARE(TextFormatter::formatIntoParagraphs(input), input);
    }

    void hesitations_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The sound takes the commas on both sides with it, leaving one space between the words.
        QTest::newRow("between commas") << QStringLiteral("Ну, э-э, давай") << QStringLiteral("Ну давай");
        QTest::newRow("starts a sentence") << QStringLiteral("Э-э. Давай") << QStringLiteral("Давай");
        // The mark after the sound ends the whole sentence here, so it stays, unlike the dot in
        // the row above.
        QTest::newRow("before the final mark") << QStringLiteral("Давай э-э.") << QStringLiteral("Давай.");
        QTest::newRow("long form") << QStringLiteral("Это эээ важно") << QStringLiteral("Это важно");
        QTest::newRow("alone") << QStringLiteral("эээ") << QString();
        // Two letters without a hyphen are too short to count; "эээ" and "э-э" do count.
        QTest::newRow("two letters stay") << QStringLiteral("ээ") << QStringLiteral("ээ");
        QTest::newRow("inside a word") << QStringLiteral("Эстония") << QStringLiteral("Эстония");
        // The hyphen ties the sound to "кто", so it is part of a word and stays.
        QTest::newRow("joined to a word by a hyphen") << QStringLiteral("кто-э-э") << QStringLiteral("кто-э-э");
        QTest::newRow("before a line break") << QStringLiteral("Слово, э-э-э\nНовая") << QStringLiteral("Слово\nНовая");
        // U+2011 looks like a hyphen but is another character, so it has to be matched separately.
        QTest::newRow("non-breaking hyphen, upper case")
            << QStringLiteral(u"Да Э\u2011Э-э нет") << QStringLiteral("Да нет");
        // The marks after the sound go with it, but the line break before it stays.
        QTest::newRow("after a line break with stray marks")
            << QStringLiteral("Раз.\nЭэээ?! Два") << QStringLiteral("Раз.\nДва");
        QTest::newRow("inside brackets") << QStringLiteral("(эээ важно)") << QStringLiteral("(важно)");
        QTest::newRow("two in a row") << QStringLiteral("Так, э-э, эээ, ладно") << QStringLiteral("Так ладно");
        QTest::newRow("at the end after a comma") << QStringLiteral("Ладно, эээ") << QStringLiteral("Ладно");
    }
    void hesitations()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextFormatter::textForDictationPaste(input), expected);
    }

    void autoPasteEnd_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // A single final dot gives way to a space, while other end marks stay and get the space
        // after them.
        QTest::newRow("final dot") << QStringLiteral("Привет.") << QStringLiteral("Привет ");
        QTest::newRow("ellipsis of dots") << QStringLiteral("Привет...") << QStringLiteral("Привет... ");
        // White space at the end is dropped before the dot is looked at, so the result has one
        // space, not two.
        QTest::newRow("dot then space") << QStringLiteral("Привет. ") << QStringLiteral("Привет ");
        QTest::newRow("question") << QStringLiteral("Вопрос?") << QStringLiteral("Вопрос? ");
        // After an opening quote or bracket no space is added, so the next text can follow it
        // directly.
        QTest::newRow("opening quote") << QStringLiteral("Цитата «") << QStringLiteral("Цитата «");
        QTest::newRow("opening bracket") << QStringLiteral("см. (") << QStringLiteral("см. (");
        // Once the dot is gone nothing is left, and nothing is returned rather than a lone space.
        QTest::newRow("dot alone") << QStringLiteral(".") << QString();
        QTest::newRow("white space only") << QStringLiteral(" \n\t") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("emoji end") << QStringLiteral("Ура 🎉") << QStringLiteral("Ура 🎉 ");
    }
    void autoPasteEnd()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextFormatter::spacedForAutoPaste(input), expected);
    }
};

QTEST_GUILESS_MAIN(TstTextFormatter)
#include "tst_text_formatter.moc"
