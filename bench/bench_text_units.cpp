// Counting user-perceived characters over a large history whose notes all need the grapheme rules
// (an emoji, a combining accent or Thai in each): the dashboard's worst case.
#include "common/TextUnits.h"
#include "dashboard/DashboardCalculator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

// Builds the notes once, outside the timed parts, then times two kinds of pass over them in
// milliseconds. The lowest of five rounds is kept because it is the one least disturbed by other
// work on the machine.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The fixed seed gives the same notes on each run, so timings of different builds can be
    // compared.
    QRandomGenerator rng(7);
    const QStringList words { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "👍🏽", "е\u0301ж",
        "สวัสดี", "🇷🇺", "работает", "«отлично»" };
    QStringList notes;
    qint64 units = 0;
    for (int i = 0; i < 50000; ++i) {
        QString text;
        // bounded(60) yields 0 to 59, so a note has 5 to 64 words.
        const int n = 5 + int(rng.bounded(60));
        for (int k = 0; k < n; ++k)
            text += words[int(rng.bounded(words.size()))] + QLatin1Char(' ');
        // Counts UTF-16 code units, which is what size() returns: the thumb with a skin tone takes
        // four.
        units += text.size();
        notes << text;
    }

    double best = 1e9;
    qint64 characters = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        // Restarted in each round, so the printed total is that of a single pass.
        characters = 0;
        for (const QString& n : notes)
            characters += DashboardCalculator::characterCount(n);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    std::printf("characterCount over 50,000 notes needing the grapheme rules (%lld units, %lld characters): "
                "%.1f ms (best of 5)\n",
        static_cast<long long>(units), static_cast<long long>(characters), best);

    best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        qint64 sentences = 0;
        for (const QString& n : notes)
            sentences += qint64(TextUnits::graphemeBounds(n).size());
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    std::printf("graphemeBounds over the same notes: %.1f ms (best of 5)\n", best);
    return 0;
}
