// The word alignment the view runs on the main thread when a note is shown, over a one-hour (9,000 words)
// and a two-hour (18,000 words) transcript: (a) the text as the formatter leaves it (capitals, commas,
// full stops, paragraph breaks), (b) 2 % of the words replaced, deleted or inserted at random, (c) both.
// For each: the share of the words still standing in the text that get their own token, the time and
// the peak memory. Then one playhead update of the spoken-word colour.
#include "BenchHistory.h"
#include "BenchMemory.h"
#include "dictation/TextFormatter.h"
#include "interface/main_window/SyncedTextView.h"
#include "interface/main_window/model/WordAlignment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <random>

namespace {

struct Transcript {
    QString text;
    QList<TimedWord> words;
    // The token of the text each word stands as, -1 for a word the edits took out of the text.
    QList<qsizetype> tokenOf;
};

// Spoken words: the history benchmark's common words at the head of a Zipf distribution and a tail of
// made-up words, so that rare words are rare as in speech. `narrow`: only 18 words, every one frequent,
// the hardest case for an alignment that looks for words seen once.
class Speech {
public:
    Speech(bool narrow, quint32 seed)
        : m_rng(seed)
    {
        BenchHistory::Generator common(seed);
        if (narrow) {
            m_vocabulary = { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "ещё", "рано", "говорить",
                "о", "сроках", "йогурт", "ёлка", "данные", "получены", "вчера", "вечером" };
        } else {
            for (int i = 0; i < 400 && m_vocabulary.size() < 66; ++i)
                if (const QString w = common.word(); !m_vocabulary.contains(w))
                    m_vocabulary << w;
            const QStringList syllables { "ка", "ро", "ми", "ту", "не", "ло", "за", "пе", "ви", "ду", "ся", "но", "бу",
                "ре", "жи", "ща", "ёл", "ско", "при", "ват" };
            std::mt19937 made(seed + 1);
            while (m_vocabulary.size() < 5000) {
                QString w;
                for (int k = 2 + int(made() % 3); k > 0; --k)
                    w += syllables.at(int(made() % syllables.size()));
                m_vocabulary << w; // repeats only add weight to a word
            }
        }
        double sum = 0;
        for (int r = 1; r <= m_vocabulary.size(); ++r)
            m_cdf.push_back(sum += narrow ? 1.0 : 1.0 / r);
    }

    QString word()
    {
        const double u = std::uniform_real_distribution<double>(0, m_cdf.back())(m_rng);
        return m_vocabulary.at(int(std::lower_bound(m_cdf.begin(), m_cdf.end(), u) - m_cdf.begin()));
    }
    std::mt19937& rng() { return m_rng; }

private:
    QStringList m_vocabulary;
    std::vector<double> m_cdf;
    std::mt19937 m_rng;
};

Transcript make(int wordCount, bool formatted, double editShare, bool narrow, quint32 seed)
{
    Speech speech(narrow, seed);
    std::mt19937& rng = speech.rng();
    std::uniform_real_distribution<double> chance(0, 1);
    Transcript t;
    QStringList shown; // the words of the text in order
    double at = 0;
    for (int i = 0; i < wordCount; ++i) {
        const QString w = speech.word();
        t.words.append({ w, at, at + 0.3 });
        at += 0.4;
        const double c = chance(rng);
        if (c < editShare / 3) { // replaced by a word of another form
            QString other;
            do
                other = speech.word();
            while (WordAlignment::normalizedForm(other) == WordAlignment::normalizedForm(w));
            shown << other;
            t.tokenOf << -1;
        } else if (c < editShare * 2 / 3) { // deleted
            t.tokenOf << -1;
        } else {
            if (c < editShare) // a word inserted before it
                shown << speech.word();
            t.tokenOf << shown.size();
            shown << w;
        }
    }
    if (!formatted) {
        t.text = shown.join(u' ');
        return t;
    }
    // Sentences of 8 to 16 words with a capital, sometimes a comma, a full stop or a question mark; the
    // formatter then groups them into paragraphs. Every shown word stays one token.
    QString raw;
    for (qsizetype i = 0; i < shown.size();) {
        const qsizetype n = std::min<qsizetype>(shown.size() - i, 8 + rng() % 9);
        for (qsizetype k = 0; k < n; ++k) {
            QString w = shown.at(i + k);
            if (k == 0)
                w[0] = w.at(0).toUpper();
            raw += w;
            if (k + 1 == n)
                raw += rng() % 8 == 0 ? u"?" : u".";
            else if (k == n / 2 && rng() % 2)
                raw += u',';
            raw += u' ';
        }
        i += n;
    }
    t.text = TextFormatter::formatIntoParagraphs(raw.trimmed());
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

// The resident peak of one alignment over the resident size before it, in MB.
double peakMB(const Transcript& t)
{
    malloc_trim(0);
    BenchMemory::resetPeak();
    const long before = BenchMemory::statusKB("VmRSS:");
    (void)WordAlignment::wordRanges(t.text, t.words);
    return (BenchMemory::statusKB("VmHWM:") - before) / 1000.0;
}

void report(const QByteArray& name, const Transcript& t)
{
    const QList<WordAlignment::Range> tokens = WordAlignment::tokens(t.text);
    const QList<WordAlignment::Range> ranges = WordAlignment::wordRanges(t.text, t.words);
    long long standing = 0, own = 0, elsewhere = 0, spurious = 0;
    for (qsizetype i = 0; i < t.words.size(); ++i) {
        const bool placed = i < ranges.size() && ranges.at(i).found();
        if (t.tokenOf.at(i) < 0) {
            spurious += placed;
            continue;
        }
        ++standing;
        if (placed && ranges.at(i) == tokens.at(t.tokenOf.at(i)))
            ++own;
        else if (placed)
            ++elsewhere;
    }
    auto [median, max] = timeIt(9, [&](int) { (void)WordAlignment::wordRanges(t.text, t.words); });
    std::printf("%s: %lld of %lld standing words on their own token = %.2f %% (goal >= 98 %%), %lld on another "
                "token, %lld of the edited-out words placed; %.1f ms median, %.1f ms max (goal < 50 ms); "
                "peak +%.1f MB (goal < 15 MB)\n",
        name.constData(), own, standing, 100.0 * double(own) / double(standing), elsewhere, spurious, median, max,
        peakMB(t));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const Transcript plain = make(9000, false, 0, false, 1);
    auto [exact, exactMax] = timeIt(9, [&](int) { (void)WordAlignment::wordRanges(plain.text, plain.words); });
    std::printf(
        "wordRanges, 9,000 words joined by spaces (exact walk): %.2f ms median, %.2f ms max\n", exact, exactMax);
    const Transcript atLimit = make(2236, true, 0.02, false, 3); // 2,236 × 2,236 cells: the largest table
    auto [lcs, lcsMax] = timeIt(5, [&](int) { (void)WordAlignment::wordRanges(atLimit.text, atLimit.words); });
    std::printf("wordRanges, 2,236 words at the cell limit (longest common subsequence): %.1f ms median, %.1f ms "
                "max, peak +%.1f MB\n",
        lcs, lcsMax, peakMB(atLimit));

    for (int count : { 9000, 18000 }) {
        const QByteArray n = count == 9000 ? "9,000" : "18,000";
        report("wordRanges, " + n + " words, (a) formatted", make(count, true, 0, false, 10 + count));
        report("wordRanges, " + n + " words, (b) 2 % edited", make(count, false, 0.02, false, 20 + count));
        report("wordRanges, " + n + " words, (c) formatted and 2 % edited", make(count, true, 0.02, false, 30 + count));
        report(
            "wordRanges, " + n + " words, (c) with 18 words of vocabulary", make(count, true, 0.02, true, 40 + count));
    }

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
    std::printf(
        "one playhead update of the highlight, the update alone: %.3f ms median, %.3f ms max\n", alone, aloneMax);
    const QList<int> matches { 10, 500, 2000, 4100, 4200, 8000 };
    auto [withFind, withFindMax] = timeIt(400, [&](int i) {
        view.update(plain.text, plain.words, 4000 + i, matches, 2);
        view.viewport()->repaint();
    });
    std::printf("the same with six find matches shown: %.3f ms median, %.3f ms max\n", withFind, withFindMax);
    return 0;
}
