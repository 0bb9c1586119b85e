// A one-hour transcript (~9,000 words in paragraphs): the word alignment the view runs on the main thread
// when a note is shown, in its three roads, and one playhead update of the spoken-word colour.
#include "interface/main_window/SyncedTextView.h"
#include "interface/main_window/model/WordAlignment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

struct Transcript {
    QString text;
    QList<TimedWord> words;
};

// `punctuate`: the text carries commas and full stops the recogniser's words lack (the usual shape of a
// formatted note), so the exact walk fails and the alignment proper runs.
Transcript make(int wordCount, bool punctuate, quint32 seed)
{
    const QStringList vocabulary { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "ещё", "рано",
        "говорить", "о", "сроках", "йогурт", "Ёлка", "данные", "получены", "вчера", "вечером" };
    QRandomGenerator rng(seed);
    Transcript t;
    QStringList paragraph;
    double at = 0;
    for (int i = 0; i < wordCount; ++i) {
        const QString w = vocabulary.at(int(rng.bounded(vocabulary.size())));
        t.words.append({ w, at, at + 0.3 });
        at += 0.4;
        paragraph << (punctuate && rng.bounded(6) == 0 ? w + u',' : w);
        if (paragraph.size() == 60 || i + 1 == wordCount) {
            t.text += paragraph.join(u' ') + (punctuate ? u"." : u"") + u"\n\n";
            paragraph.clear();
        }
    }
    return t;
}

template <typename F> std::pair<double, double> timeIt(int rounds, F&& f)
{
    QList<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms.at(ms.size() / 2), ms.last() };
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const Transcript plain = make(9000, false, 1);
    const Transcript formatted = make(9000, true, 2);
    const Transcript atLimit = make(2236, true, 3); // 2,236 × 2,236 cells: the largest table

    auto [exact, exactMax] = timeIt(9, [&](int) { (void)WordAlignment::wordRanges(plain.text, plain.words); });
    std::printf("wordRanges, 9,000 words, exact walk: %.2f ms median, %.2f ms max\n", exact, exactMax);
    auto [greedy, greedyMax]
        = timeIt(9, [&](int) { (void)WordAlignment::wordRanges(formatted.text, formatted.words); });
    const auto placed = WordAlignment::wordRanges(formatted.text, formatted.words);
    const auto found = std::count_if(placed.begin(), placed.end(), [](const auto& r) { return r.found(); });
    std::printf("wordRanges, 9,000 words with punctuation, greedy walk: %.2f ms median, %.2f ms max (%lld placed)\n",
        greedy, greedyMax, static_cast<long long>(found));
    auto [lcs, lcsMax] = timeIt(5, [&](int) { (void)WordAlignment::wordRanges(atLimit.text, atLimit.words); });
    std::printf("wordRanges, 2,236 words at the cell limit, longest common subsequence: %.1f ms median, %.1f ms max\n",
        lcs, lcsMax);

    SyncedTextView view;
    view.resize(640, 480);
    view.show();
    QElapsedTimer build;
    build.start();
    view.update(plain.text, plain.words, 0, {}, -1);
    QCoreApplication::processEvents();
    std::printf("first update of the view (alignment, document, layout): %.1f ms\n", build.nsecsElapsed() / 1e6);
    // The spoken word moves on by one word per update, as playback does; each update is followed by
    // the repaint it causes.
    auto [tick, tickMax] = timeIt(400, [&](int i) {
        view.update(plain.text, plain.words, 4000 + i, {}, -1);
        view.viewport()->repaint();
    });
    std::printf(
        "one playhead update of the highlight (with its repaint): %.3f ms median, %.3f ms max\n", tick, tickMax);
    auto [alone, aloneMax] = timeIt(400, [&](int i) { view.update(plain.text, plain.words, 400 + i, {}, -1); });
    std::printf("one playhead update of the highlight, the update alone: %.3f ms median, %.3f ms max\n", alone, aloneMax);
    const QList<int> matches { 10, 500, 2000, 4100, 4200, 8000 };
    auto [withFind, withFindMax] = timeIt(400, [&](int i) {
        view.update(plain.text, plain.words, 4000 + i, matches, 2);
        view.viewport()->repaint();
    });
    std::printf("the same with six find matches shown: %.3f ms median, %.3f ms max\n", withFind, withFindMax);
    return 0;
}
