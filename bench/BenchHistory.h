/*
 * Builds lists of notes filled with pseudo-random Russian text, so that a benchmark can load a
 * history of a chosen size and shape. A caller can turn a command-line name into a kind with
 * kindFromName and pass it to make, which draws the text of the whole list from one Generator.
 * That generator carries its random state from note to note, so a text depends on the seed, the
 * kind and the calls made before it. Words are joined into sentences, and sentences into the
 * punctuated texts.
 */
#pragma once

// Histories for the benchmarks, built the same way each time: dictated Russian text as it is stored.
#include "dictation/TranscriptionItem.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <random>

namespace BenchHistory {

// The numeric order matters twice: kindNames lists its names in this order, and make turns i % 3
// into a kind, which needs the three real shapes at 0, 1 and 2 with Mixed after them.
enum class Kind {
    Paragraphs, // ~1,500 characters of punctuated sentences, a paragraph break every three sentences
    Unpunctuated, // ~1,500 characters of words without punctuation or paragraph breaks, as dictated
    TwoSentences, // two punctuated sentences, about 150 characters
    Mixed, // the three above in turn
};

inline const QStringList& kindNames()
{
    static const QStringList names { QStringLiteral("paragraphs"), QStringLiteral("unpunctuated"),
        QStringLiteral("two-sentence"), QStringLiteral("mixed") };
    return names;
}

inline QString name(Kind kind)
{
    return kindNames().at(int(kind));
}

inline std::optional<Kind> kindFromName(const QString& text)
{
    // The position in the list is the enum value, so "two-sentence" at index 2 becomes
    // TwoSentences. The match is exact and case-sensitive, and an unknown name gives -1.
    const qsizetype i = kindNames().indexOf(text);
    if (i < 0)
        return std::nullopt;
    return Kind(i);
}

class Generator {
public:
    explicit Generator(unsigned seed)
        : m_rng(seed)
    {
    }

    QString word()
    {
        static const QStringList words { QStringLiteral("сегодня"), QStringLiteral("мы"), QStringLiteral("обсудили"),
            QStringLiteral("план"), QStringLiteral("работ"), QStringLiteral("на"), QStringLiteral("следующую"),
            QStringLiteral("неделю"), QStringLiteral("и"), QStringLiteral("решили"), QStringLiteral("начать"),
            QStringLiteral("с"), QStringLiteral("отчёта"), QStringLiteral("потом"), QStringLiteral("нужно"),
            QStringLiteral("позвонить"), QStringLiteral("клиенту"), QStringLiteral("уточнить"), QStringLiteral("сроки"),
            QStringLiteral("поставки"), QStringLiteral("оборудования"), QStringLiteral("в"), QStringLiteral("офис"),
            QStringLiteral("который"), QStringLiteral("находится"), QStringLiteral("рядом"), QStringLiteral("со"),
            QStringLiteral("станцией"), QStringLiteral("метро"), QStringLiteral("ещё"), QStringLiteral("надо"),
            QStringLiteral("подготовить"), QStringLiteral("презентацию"), QStringLiteral("для"),
            QStringLiteral("совета"), QStringLiteral("директоров"), QStringLiteral("где"), QStringLiteral("будут"),
            QStringLiteral("цифры"), QStringLiteral("за"), QStringLiteral("квартал"), QStringLiteral("по"),
            QStringLiteral("продажам"), QStringLiteral("а"), QStringLiteral("также"), QStringLiteral("прогноз"),
            QStringLiteral("расходов"), QStringLiteral("ёлка"), QStringLiteral("объявление"), QStringLiteral("это"),
            QStringLiteral("важно"), QStringLiteral("потому"), QStringLiteral("что"), QStringLiteral("без"),
            QStringLiteral("него"), QStringLiteral("не"), QStringLiteral("получится"), QStringLiteral("договориться"),
            QStringLiteral("о"), QStringLiteral("бюджете"), QStringLiteral("вообще"), QStringLiteral("наверное"),
            QStringLiteral("стоит"), QStringLiteral("перенести"), QStringLiteral("встречу"),
            QStringLiteral("вторник") };
        return words.at(int(m_rng() % words.size()));
    }

    QString sentence()
    {
        // The remainder runs from 0 to 8, so a sentence has 8 to 16 words.
        const int count = 8 + int(m_rng() % 9);
        QString s;
        // At most one comma goes in, before the word at count / 2: with 9 words that is index 4,
        // the fifth. The draw for it is made at that word alone, so a change to the condition
        // shifts the random choices that follow.
        for (int i = 0; i < count; ++i) {
            // A copy, so that the capital letter set below stays out of the shared static word
            // list.
            QString w = word();
            if (i == 0)
                w[0] = w.at(0).toUpper();
            else
                s += (i == count / 2 && m_rng() % 2) ? QStringLiteral(", ") : QStringLiteral(" ");
            s += w;
        }
        return s + (m_rng() % 8 == 0 ? QStringLiteral("?") : QStringLiteral("."));
    }

    QString text(Kind kind)
    {
        QString t;
        switch (kind) {
        case Kind::Paragraphs:
            // The length is tested before a sentence is added, so the text ends on a whole
            // sentence and may run past 1,500 characters. Paragraph breaks fall before s = 3, 6, 9
            // and so on.
            for (int s = 0; t.size() < 1500; ++s) {
                if (s)
                    t += (s % 3 == 0) ? QStringLiteral("\n\n") : QStringLiteral(" ");
                t += sentence();
            }
            break;
        case Kind::Unpunctuated:
            while (t.size() < 1500) {
                if (!t.isEmpty())
                    t += u' ';
                t += word();
            }
            break;
        case Kind::TwoSentences:
            t = sentence() + u' ' + sentence();
            break;
        // Mixed has no text of its own and gives an empty string here; make picks a real kind for
        // the note first.
        case Kind::Mixed:
            break;
        }
        return t;
    }

private:
    std::mt19937 m_rng;
};

// `count` notes, newest first; about two notes in three carry a speed-up, as transcribed ones do.
inline QList<TranscriptionItem> make(int count, Kind kind, unsigned seed = 7)
{
    Generator gen(seed);
    QList<TranscriptionItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Kind k = kind == Kind::Mixed ? Kind(i % 3) : kind;
        // Spreads the lengths over 5 to 604 seconds without a random draw: notes 0, 1 and 2 get 5,
        // 42 and 79 seconds, shown as "5 сек", "42 сек" and "1 мин".
        const int seconds = 5 + (i * 37) % 600;
        TranscriptionItem item;
        // The identifiers are new in each run, even with the same seed; the other fields repeat.
        item.id = QUuid::createUuid();
        // Days stop at 28 so that the date exists in every month. Note 28 gets "01.02.2026,
        // 04:28".
        item.date = QStringLiteral("%1.%2.2026, %3:%4")
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(1 + (i / 28) % 12, 2, 10, QLatin1Char('0'))
                        .arg(i % 24, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'));
        item.text = gen.text(k);
        item.duration
            = seconds < 60 ? QStringLiteral("%1 сек").arg(seconds) : QStringLiteral("%1 мин").arg(seconds / 60);
        // Every third note is left without a speed-up. The others run from 1.0 in steps of a
        // quarter up to 25.0, reached at note 96.
        if (i % 3 != 2)
            item.speedup = 1.0 + (i % 97) / 4.0;
        item.isUnread = i % 2 == 0;
        items.append(item);
    }
    return items;
}

} // namespace BenchHistory
