/*
 * Checks how notes are stored and searched: the history list and the timing files as JSON, and the
 * text type that holds a note in one byte or two bytes per character. Encoding is compared byte
 * for byte with a fixture and with a slower reference encoder kept here, while decoding is fed
 * both tolerated variations and malformed input that must be refused. Search is tested first
 * against hand-written answers and then, over a whole character page, against folding the complete
 * text. Several tests repeat their work with one note and with many.
 */
#include "common/Json.h"
#include "common/TextFolding.h"
#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"

#include <QFile>
#include <QtTest>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The history encoder as it was before it wrote in place: each string through QString::toUtf8 and a byte
// escaper, each note built as its own object and the notes joined. Stored histories hold its bytes.
QByteArray formerQuote(const QString& text, bool escapeSlash = false)
{
    // Whatever toUtf8 writes for a lone surrogate is part of the expected bytes, so this
    // conversion must stay.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out("\"");
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters in the comparison with 0x20.
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of multi-byte characters and DEL are copied as they are; a slash is escaped just
        // for callers that ask for it.
        if (c >= 0x20 && c != '"' && c != '\\' && (c != '/' || !escapeSlash)) {
            out += ch;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
        }
    }
    return out + '"';
}

QByteArray formerNumber(double value)
{
    // JSON has no notation for NaN or infinity, so they are stored as 0.
    if (!std::isfinite(value))
        return "0";
    // Whole values are written without a fraction, and -0.0 becomes 0 through the integer
    // conversion. The bound is exclusive: 123456789012345 is printed as an integer, 1e15 goes on
    // to to_chars.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QByteArray::number(qint64(value));
    char buf[64];
    // Without a precision to_chars gives the shortest text that reads back as the same double,
    // such as 0.1 or 1e+20. It adds no terminator, so the length comes from the end pointer.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, r.ptr - buf);
}

QByteArray formerHistoryEncoding(const QList<TranscriptionItem>& items)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TranscriptionItem& item = items.at(i);
        if (i)
            out += ',';
        // QUuid prints lower-case hex, while the stored form is in capitals.
        out += "{\"id\":" + formerQuote(item.id.toString(QUuid::WithoutBraces).toUpper());
        out += ",\"date\":" + formerQuote(item.date) + ",\"text\":" + formerQuote(item.text.toString());
        out += ",\"duration\":" + formerQuote(item.duration);
        // An unset optional leaves its key out altogether, whereas a set isUnread of false is
        // written. The order of the keys is fixed, since the comparison is by bytes.
        if (item.speedup)
            out += ",\"speedup\":" + formerNumber(*item.speedup);
        if (item.isUnread)
            out += QByteArray(",\"isUnread\":") + (*item.isUnread ? "true" : "false");
        out += '}';
    }
    return out + ']';
}

// Notes that take every path through the encoder.
QList<TranscriptionItem> trickyNotes()
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b"));
    // By default both optionals are unset, so a note made from text alone covers the shortest form
    // of the object.
    const auto note = [&](const QString& text, std::optional<double> speedup = std::nullopt,
                          std::optional<bool> unread = std::nullopt) {
        return TranscriptionItem { id, QStringLiteral("16.12.2026, 10:00"), text, QStringLiteral("42 сек"), speedup,
            unread };
    };
    // Together these two units form one emoji. Used singly or in the wrong order they are lone
    // surrogates, which a QString can hold but UTF-8 cannot express.
    const QChar high(0xD83D), low(0xDE00);
    // The texts mix characters of different UTF-8 lengths, escapes and broken surrogate pairs. The
    // speedups fall on both sides of the branches in formerNumber: 123456789012345 and 1e15 around
    // its limit, -0.0, fractions, very small and very large values, NaN and infinity.
    QList<TranscriptionItem> notes {
        note(QStringLiteral("Привет, мир — «ёж»… Съешь же ещё этих мягких французских булок"), 4.25, true),
        note(QStringLiteral("😀 👍🏽 🇷🇺 👨‍👩‍👧 𝄞 and 中文 and é"), 1, false),
        note(QStringLiteral("quotes \" backslash \\ slash / a/b \\/ end\\")),
        note(QStringLiteral("line\nfeed\r\ncr\ttab\bback\fform\n\nparagraph")),
        note(
            QString::fromUtf16(u"\u0001\u001f\u0000 nul \u007f del \u0080 \u00a0 nbsp \u2028\u2029 \ufeff bom \uffff")),
        note(QString(high) + QStringLiteral("lone high, lone low ") + QString(low) + QStringLiteral(" and at the end ")
            + QString(high)),
        note(QString(low) + QString(high) + QStringLiteral("x") + QString(high) + QString(high) + QString(low)),
        note(QString()),
        note(QStringLiteral("/"), 0.1),
        note(QStringLiteral("numbers"), 1e-7, true),
        note(QStringLiteral("numbers"), 1e20),
        note(QStringLiteral("numbers"), 123456789012345.0),
        note(QStringLiteral("numbers"), 1e15),
        note(QStringLiteral("numbers"), -0.0),
        note(QStringLiteral("numbers"), -2.5),
        note(QStringLiteral("numbers"), 1.0 / 3.0),
        note(QStringLiteral("numbers"), std::numeric_limits<double>::quiet_NaN()),
        note(QStringLiteral("numbers"), std::numeric_limits<double>::infinity()),
    };
    // A nil id is still written, as zeros. This note has isUnread without speedup; the next one
    // has it the other way round.
    notes.append(TranscriptionItem {
        QUuid(), QStringLiteral("date \"/\\"), QStringLiteral("nil id"), QStringLiteral("—"), std::nullopt, false });
    // An id made of letters shows that the digits above 9 are written in capitals.
    notes.append(TranscriptionItem { QUuid::fromString(QStringLiteral("ffffffff-ffff-ffff-ffff-ffffffffffff")),
        QString(), QStringLiteral("ids in capitals"), QString(), 3, std::nullopt });
    return notes;
}

QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(BRIMVEL_TEST_FIXTURES "/history/") + name);
    // A missing fixture aborts the whole program, because a helper outside the test class has no
    // way to fail just one test.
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
        // On failure QVERIFY2 leaves the function, so the dereferences below always have a list.
        QVERIFY2(items, qPrintable(error));
        QCOMPARE(items->size(), 3);
        const TranscriptionItem& first = items->at(0);
        QCOMPARE(first.id, QUuid::fromString(QStringLiteral("6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b")));
        QCOMPARE(first.text, QStringLiteral("Привет, мир — «ёж» 😀\n\nВторая строка: \"кавычки\", \\ и a/b"));
        QCOMPARE(first.speedup, std::optional<double>(4.25));
        QCOMPARE(first.isUnread, std::optional<bool>(true));
        // A stored false and a missing member have to stay apart after reading, or the bytes
        // written back would differ.
        QCOMPARE(items->at(1).isUnread, std::optional<bool>(false));
        QVERIFY(!items->at(1).speedup);
        QVERIFY(!items->at(2).speedup && !items->at(2).isUnread);
        // Writing the list just read must give the file's exact bytes, so a history does not
        // change by being loaded and saved.
        QCOMPARE(historyToJson(*items), golden);
    }

    void encoderWritesTheFormerBytes()
    {
        const QList<TranscriptionItem> notes = trickyNotes();
        QCOMPARE(historyToJson(notes), formerHistoryEncoding(notes));
        for (const TranscriptionItem& note : notes) {
            // Each note is also written as a list of its own, which covers the form without
            // separators.
            QCOMPARE(historyToJson({ note }), formerHistoryEncoding({ note }));
            // The same string writer serves the log's lines, which escape "/".
            QCOMPARE(Json::quote(note.text.toString(), true), formerQuote(note.text.toString(), true));
        }
        QCOMPARE(historyToJson({}), QByteArray("[]"));
        // A history large enough to be written by several threads, each its own stretch of the file.
        QList<TranscriptionItem> many;
        for (int i = 0; i < 3000; ++i) {
            TranscriptionItem note = notes.at(i % notes.size());
            note.id = QUuid::createUuid();
            // Adds between 0 and 999 letters of two bytes each, on average about 999 bytes a note,
            // or roughly 3 million bytes for the 3000 notes.
            note.text = QString(note.text.toString() + QString(i % 1000, QChar(0x0436)));
            many.append(note);
        }
        const QByteArray bytes = historyToJson(many);
        // Guards the test itself: if the notes shrank below 2 MiB, the comparison would no longer
        // cover a large history.
        QVERIFY(bytes.size() > (2 << 20));
        QCOMPARE(bytes, formerHistoryEncoding(many));
    }

    void decodedTextsKeepOnlyTheirLength()
    {
        // Dictated Cyrillic is held at a byte a letter, a text with a character outside that page at two
        // bytes a unit; neither keeps the UTF-8 byte count it was sized from while decoding.
        const QString cyrillic = QString(1500, QChar(0x0436)) + QStringLiteral(" — «ёж», №5…");
        const QString wide = QString(1500, QChar(0x0436)) + QStringLiteral(" 😀");
        // The second value is the number of bytes held for each UTF-16 unit: 1 for the compact
        // form, 2 for the wide one.
        for (const auto& [text, unitBytes] : { std::pair { cyrillic, 1 }, std::pair { wide, 2 } }) {
            for (int copies : { 1, 600 }) {
                QList<TranscriptionItem> notes;
                for (int i = 0; i < copies; ++i)
                    notes.append({ QUuid::createUuid(), QStringLiteral("d"), text, QStringLiteral("—"), {}, {} });
                const auto items = historyFromJson(historyToJson(notes));
                QVERIFY(items);
                const NoteText& read = items->last().text;
                QCOMPARE(read.toString(), text);
                // One character without a byte, here the emoji, is enough to hold the whole text
                // in two-byte units.
                QCOMPARE(read.isCompact(), unitBytes == 1);
                // Sixteen spare units are allowed. The Cyrillic text has 1512 units, so it must
                // stay under 1528 bytes, although its UTF-8 form takes more than 3000. A buffer
                // still sized from the UTF-8 count would exceed the bound.
                QVERIFY2(
                    read.heldBytes() < (text.size() + 16) * unitBytes, qPrintable(QString::number(read.heldBytes())));
            }
        }
    }

    // Every UTF-16 unit, lone surrogates too, between two letters: the text reads back unchanged, is compact
    // exactly when the unit has a byte, and is written to JSON as the string writer writes its QString.
    void everyCharacterSurvivesTheCompactForm()
    {
        // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop
        // would not end.
        for (int u = 0; u <= 0xFFFF; ++u) {
            // The letters on both sides have a byte of their own, so the unit between them alone
            // decides whether the text is compact, and they keep a surrogate from finding a
            // partner.
            const QString text = QStringLiteral("a") + QChar(char16_t(u)) + QStringLiteral("ж");
            const NoteText held(text);
            // byteFor returns a negative number for a unit without a byte. The search for the unit
            // inside a two-letter text must succeed for just those two letters. Joining the checks
            // in one condition lets the failure message name the code point.
            if (held.toString() != text || held.isCompact() != (NoteText::byteFor(char16_t(u)) >= 0)
                || held.quotedSize() != Json::quotedSize(text) || !held.contains(QStringView(text).mid(1, 2))
                || NoteText(u"aж").contains(NoteText(QString(QChar(char16_t(u))))) != (u == 'a' || u == 0x0436)
                || held.left(2) != text.left(2)) {
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'))));
            }
            // The buffer is left uninitialised and has exactly the announced size. writeQuoted
            // receives no length, so quotedSize must be exact.
            QByteArray written(held.quotedSize(), Qt::Uninitialized);
            // The returned pointer is one past the last byte written, so this proves that the
            // announced size and the written size agree.
            QCOMPARE(held.writeQuoted(written.data()), written.data() + written.size());
            if (written != Json::quote(text))
                QFAIL(qPrintable(QStringLiteral("U+%1 written as %2")
                                     .arg(u, 4, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(written.toHex()))));
        }
        // The page's 128 characters are distinct, each found from its byte and back.
        for (int b = 0; b < 128; ++b)
            QCOMPARE(NoteText::byteFor(NoteText::page()[b]), 0x80 + b);
        // Equal texts compare equal whichever way they were made; a compact text never holds a character
        // it has no byte for.
        QCOMPARE(NoteText(QStringLiteral("Ёлка — «ель»")), NoteText(QStringView(u"Ёлка — «ель»")));
        // Here a compact text is compared with a wide one that begins with the same letters.
        QVERIFY(NoteText(QStringLiteral("Ёлка")) != NoteText(QStringLiteral("Ёлка😀")));
        // The query holds a character that has no byte, so a compact text cannot contain it.
        QVERIFY(!NoteText(QStringLiteral("Ёлка")).contains(QStringLiteral("😀")));
        // The mixed case the other way round: a compact query is looked for in a wide text.
        QVERIFY(NoteText(QStringLiteral("Ёлка 😀")).contains(NoteText(QStringLiteral("лка"))));
        // An empty text has no character that would need the wide form.
        QVERIFY(NoteText().isCompact() && NoteText(QString()).isEmpty());
    }

    // The history search's matching, in texts held at a byte a character and in UTF-16 alike, gives the answer of
    // folding the whole text (TextFolding).
    void foldedSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        // Folding ignores case and accents on both sides, so the query may carry an accent the
        // text lacks, and the reverse.
        QTest::newRow("е finds ё") << "Квартальный отчёт готов"
                                   << "отчет" << true;
        QTest::newRow("ё finds е, capitals") << "квартальный отчет"
                                             << "ОТЧЁТ" << true;
        QTest::newRow("й = и") << "Мой дом"
                               << "МОИ" << true;
        QTest::newRow("no accent finds accent") << "Café au lait"
                                                << "CAFE" << true;
        QTest::newRow("UTF-16: no accent finds accent") << "Café 😀"
                                                        << "CAFE" << true;
        QTest::newRow("UTF-16: е finds ё") << "Отчёт 😀"
                                           << "отчет" << true;
        // The text spells ё as е followed by U+0308. The accent has to be skipped for the two
        // letters of the query to stand next to each other.
        QTest::newRow("UTF-16: decomposed ё") << QString::fromUtf8("е\xCC\x88ж") << "ЁЖ" << true;
        QTest::newRow("UTF-16: accent outside the page") << "Ångström"
                                                         << "angstrom" << true;
        QTest::newRow("UTF-16: a query outside the page") << "Straße"
                                                          << "STRAß" << true;
        QTest::newRow("query beyond the page, compact text") << "кот"
                                                             << "😀" << false;
        QTest::newRow("UTF-16: query beyond the page") << "кот 😀"
                                                       << "😀" << true;
        // The match ends on the last character, where a loop that stops too early or handles the
        // tail separately would miss it.
        QTest::newRow("match at the very end of a long text")
            << QString(40, QChar(u'а')) + QStringLiteral("конец") << "КОНЕЦ" << true;
        // The word begins at index 14 and ends at 18, so it crosses the boundary at 16 that code
        // comparing 16 bytes at a time has to handle.
        QTest::newRow("match across 16 bytes")
            << QString(14, QChar(u'x')) + QStringLiteral("отчёт") + QString(20, QChar(u'y')) << "отчет" << true;
        // The text repeats the first letters of the query and ends in a long run of its last
        // letter, so matching a few letters alone would give a false hit.
        QTest::newRow("near misses only")
            << QStringLiteral("отче отчёа очет ") + QString(30, QChar(u'т')) << "отчет" << false;
        QTest::newRow("longer than the text") << "кот"
                                              << "котик" << false;
        QTest::newRow("one letter") << "Ёж"
                                    << "е" << true;
        QTest::newRow("spaces kept") << "два  пробела"
                                     << "  " << true;
        // The query is a lone combining accent. Nothing is left of it after folding, and it counts
        // as not found, like the empty query in the next row.
        QTest::newRow("query folds to nothing") << "кот" << QString::fromUtf8("\xCC\x81") << false;
        QTest::newRow("empty query") << "кот" << QString() << false;
    }
    void foldedSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, found);
        // The reference search is held to the same answers as the compact one, since the
        // exhaustive test below takes its expected results from it.
        QCOMPARE(TextFolding::containsFolded(TextFolding::fold(text), TextFolding::fold(query)), found);
        QCOMPARE(NoteText(text).containsFolded(NoteText::FoldedQuery(query)), found);
    }

    // Every character that has a byte, looked for (alone and before another letter) in a long text around every
    // other, held at a byte a character and in UTF-16: the same answer as folding the whole text.
    void foldedSearchOfEveryByte()
    {
        // Lists the characters a compact text can hold, indexed by their byte: ASCII below 0x80,
        // the page's own table above.
        QList<QChar> page;
        for (int b = 0; b < 256; ++b)
            page.append(QChar(b < 0x80 ? char16_t(b) : NoteText::page()[b - 0x80]));
        // Twenty letters on each side put the tested character at index 20, past the first 16
        // bytes, with more text behind it.
        const QString around(20, QChar(u'ж'));
        for (const QChar q : page) {
            // The second query adds a capital letter whose small form follows the character in the
            // text, so it needs a match of two letters across case.
            for (const QString& query : QStringList { QString(q), QString(q) + QChar(u'Ж') }) {
                // Prepared once and then used against 256 characters in both forms, which keeps
                // the 131072 combinations affordable.
                const NoteText::FoldedQuery folded(query);
                const QString foldedQuery = TextFolding::fold(query);
                for (const QChar c : page) {
                    const QString text = around + c + around;
                    const bool expected = TextFolding::containsFolded(TextFolding::fold(text), foldedQuery);
                    const NoteText compact(text);
                    // The added emoji forces the two-byte form. The expected answer still holds,
                    // as no query in this loop contains that emoji.
                    const NoteText wide(text + QStringLiteral("😀"));
                    // The form of both texts is checked first; otherwise the two searches could
                    // run over the same representation unnoticed.
                    if (!compact.isCompact() || wide.isCompact() || compact.containsFolded(folded) != expected
                        || wide.containsFolded(folded) != expected)
                        QFAIL(qPrintable(QStringLiteral("U+%1 in U+%2")
                                             .arg(q.unicode(), 4, 16, QLatin1Char('0'))
                                             .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
                }
            }
        }
    }

    void readersAcceptWhatOthersWrite()
    {
        // Lower-case ids, "\/" escapes, nulls for the optional members and unknown keys all read.
        const QByteArray other
            = "[{\"extra\":1,\"id\":\"6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b\",\"date\":\"d\",\"text\":\"a\\/b\","
              "\"duration\":\"1 сек\",\"speedup\":null,\"isUnread\":null}]";
        const auto items = historyFromJson(other);
        QVERIFY(items);
        QCOMPARE(items->at(0).text, QStringLiteral("a/b"));
        QVERIFY(!items->at(0).speedup && !items->at(0).isUnread);
        const QByteArray written = "[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"a/"
                                   "b\",\"duration\":\"1 сек\"}]";
        // Writing back normalises the input: the id is in capitals, the slash is no longer
        // escaped, and the null members and the unknown key are gone.
        QCOMPARE(historyToJson(*items), written);
    }

    void oneBadNoteMakesTheListUnreadable_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A complete, valid note, so rows that combine it with something else fail on account of
        // the other part.
        const QByteArray good
            = "{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}";
        QTest::newRow("no duration") << QByteArray(
            "[" + good + ",{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5C\",\"date\":\"d\",\"text\":\"t\"}]");
        QTest::newRow("id not a uuid") << QByteArray(
            "[{\"id\":\"nope\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}]");
        // QUuid::fromString accepts braces, so the reader has to refuse this form by a check of
        // its own.
        QTest::newRow("id in braces") << QByteArray(
            "[{\"id\":\"{6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B}\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"}]");
        QTest::newRow("text a number") << QByteArray(
            "[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":5,\"duration\":\"—\"}]");
        // An optional member may be missing or null, but a value of the wrong type spoils the
        // whole list instead of being ignored.
        QTest::newRow("speedup a text") << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":"
                                                      "\"d\",\"text\":\"t\",\"duration\":\"—\",\"speedup\":\"2\"}]");
        QTest::newRow("isUnread a number") << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":"
                                                         "\"d\",\"text\":\"t\",\"duration\":\"—\",\"isUnread\":1}]");
        QTest::newRow("not an array") << QByteArray("{}");
        QTest::newRow("a note that is no object") << QByteArray("[" + good + ",3]");
        QTest::newRow("truncated") << QByteArray("[" + good);
    }
    void oneBadNoteMakesTheListUnreadable()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!historyFromJson(json, &error));
        // A refusal has to come with a message, not just an empty result.
        QVERIFY(!error.isEmpty());
    }

    void textsAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("text"); // the JSON string literal of the note's text, quotes included
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"") << true
                                 << QStringLiteral("a\"b\\c/d\b\f\n\r\t");
        // The escaped quote is followed at once by the real one, so the reader must not end the
        // string too early.
        QTest::newRow("escaped quote at the end") << QByteArray("\"x\\\"\"") << true << QStringLiteral("x\"");
        // Here the quote after two backslashes does close the string. Looking just at the byte
        // before the quote would take it for an escaped one.
        QTest::newRow("backslash at the end") << QByteArray("\"x\\\\\"") << true << QStringLiteral("x\\");
        // Two escapes in a row form one surrogate pair and have to be joined into a single emoji.
        QTest::newRow("unicode escapes and pairs")
            << QByteArray("\"\\u0416\\ud83d\\ude00\\u00e9\"") << true << QStringLiteral("Ж😀é");
        QTest::newRow("raw four-byte UTF-8") << QByteArray("\"\xF0\x9F\x98\x80\"") << true << QStringLiteral("😀");
        // The literal is split because the letter a is a hex digit and would otherwise be read as
        // part of the \xBF escape.
        QTest::newRow("leading BOM kept") << QByteArray("\"\xEF\xBB\xBF"
                                                        "a\"")
                                          << true << QStringLiteral(u"\uFEFFa");
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud83d\"") << false << QString();
        QTest::newRow("lone low surrogate") << QByteArray("\"\\ude00x\"") << false << QString();
        QTest::newRow("bad escape") << QByteArray("\"\\x\"") << false << QString();
        QTest::newRow("raw line feed") << QByteArray("\"a\nb\"") << false << QString();
        // 0xC3 announces a second byte, but 0x28 is a plain parenthesis and no continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xC3\x28\"") << false << QString();
        // These two bytes spell a slash in more bytes than it needs, which UTF-8 forbids.
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\xAF\"") << false << QString();
        // The three bytes would decode to U+D800, a surrogate, which has no valid form in UTF-8.
        QTest::newRow("encoded surrogate") << QByteArray("\"\xED\xA0\x80\"") << false << QString();
        // The closing quote stands where the second byte should be; it must not be swallowed as
        // part of the character.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("\"\xD0\"") << false << QString();
    }
    void textsAreReadStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QString, expected);
        const QByteArray note = "{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":" + text
            + ",\"duration\":\"—\"}";
        // Small and large lists take different paths through the reader.
        for (int copies : { 1, 600 }) {
            QByteArray list = "[";
            for (int i = 0; i < copies; ++i)
                list += (i ? "," : "") + note;
            list += "]";
            // Puts 2 MiB of blanks after the opening bracket. JSON ignores them, so the list stays
            // equivalent while its size grows; mid(1) drops the old bracket.
            if (copies > 1)
                list = "[" + QByteArray(2 << 20, ' ') + list.mid(1);
            const auto items = historyFromJson(list);
            QCOMPARE(items.has_value(), valid);
            if (valid) {
                QCOMPARE(items->size(), copies);
                // The last note is compared because it lies furthest from the start of the input.
                QCOMPARE(items->last().text, expected);
            }
        }
    }

    void documentsAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count"); // -1: unreadable
        // The object is left open on purpose: the rows append members and close it themselves.
        const QByteArray note
            = "{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"t\",\"duration\":\"—\"";
        QTest::newRow("empty array with blanks") << QByteArray(" [ \n] \n") << 0;
        // Unknown values of each JSON kind must be skipped correctly, nested ones too, so that the
        // speedup after them is still found.
        QTest::newRow("unknown members of every kind")
            << QByteArray("[" + note + ",\"x\":{\"a\":[1,-2.5e3,true,false,null,\"s\"]},\"speedup\":1E2}]") << 1;
        QTest::newRow("trailing comma") << QByteArray("[" + note + "},]") << -1;
        QTest::newRow("trailing data") << QByteArray("[" + note + "}] x") << -1;
        // Each half is a valid document by itself, so the reader must check that nothing but
        // blanks follows the first.
        QTest::newRow("two documents") << QByteArray("[][]") << -1;
        QTest::newRow("leading zero") << QByteArray("[" + note + ",\"speedup\":01}]") << -1;
        QTest::newRow("bare dot") << QByteArray("[" + note + ",\"speedup\":1.}]") << -1;
        QTest::newRow("bad literal") << QByteArray("[" + note + ",\"isUnread\":tru}]") << -1;
        QTest::newRow("single quotes") << QByteArray("[{'id':'x'}]") << -1;
        // One level of recursion per bracket without a limit would exhaust the stack; the input
        // has to be refused in the ordinary way.
        QTest::newRow("deep nesting") << QByteArray("[" + note + ",\"x\":" + QByteArray(100000, '[') + "}]") << -1;
        QTest::newRow("empty input") << QByteArray() << -1;
    }
    void documentsAreReadStrictly()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        const auto items = historyFromJson(json);
        // Maps an unreadable document to -1, which keeps it apart from a valid empty list with its
        // count of 0.
        QCOMPARE(items ? int(items->size()) : -1, count);
    }

    void timingPayloadRoundTrip()
    {
        const TimingFilePayload payload {
            { { QStringLiteral("Привет"), 0, 0.48 }, { QStringLiteral("a/b \"x\""), 0.5, 1.25 } }, 12.5
        };
        const QByteArray bytes = toJson(payload);
        // Whole seconds appear without a fraction, the quotes are escaped and the slash is not, as
        // in the history.
        const QByteArray expected = "{\"words\":[{\"text\":\"Привет\",\"start\":0,\"end\":0.48},{\"text\":\"a/b "
                                    "\\\"x\\\"\",\"start\":0.5,\"end\":1.25}],\"duration\":12.5}";
        QCOMPARE(bytes, expected);
        QCOMPARE(timingFilePayloadFromJson(bytes), std::optional<TimingFilePayload>(payload));
        const QByteArray empty = "{\"words\":[],\"duration\":0}";
        // A default payload is written in full, with an empty array and a zero duration, not as an
        // empty object.
        QCOMPARE(toJson(TimingFilePayload {}), empty);
    }

    void timingPayloadReadsAnyKeyOrder()
    {
        const QByteArray other = "{\"duration\":2,\"model\":{\"x\":[1,null]},\"words\":[{\"end\":1e0,\"p\":0.9,"
                                 "\"start\":0,\"text\":\"\\u0430\"}]}";
        const auto payload = timingFilePayloadFromJson(other);
        QVERIFY(payload);
        QCOMPARE(payload->words, (QList<TimedWord> { { QStringLiteral("а"), 0, 1 } }));
        QCOMPARE(payload->duration, 2.0);
    }

    void timingPayloadRejectsWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no duration") << QByteArray("{\"words\":[]}");
        QTest::newRow("duration a text") << QByteArray("{\"words\":[],\"duration\":\"1\"}");
        // Each word needs its text, start and end; a missing time is not replaced by 0.
        QTest::newRow("word without end") << QByteArray("{\"words\":[{\"text\":\"a\",\"start\":0}],\"duration\":1}");
        // A number inside quotes is refused, not converted.
        QTest::newRow("start a text") << QByteArray(
            "{\"words\":[{\"text\":\"a\",\"start\":\"0\",\"end\":1}],\"duration\":1}");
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
