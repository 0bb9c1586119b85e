#include "interface/main_window/model/WordAlignment.h"

#include "common/NumberText.h"
#include "common/TextFolding.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace WordAlignment {

namespace {

    using Token = Range;

    qsizetype skipSeparators(const QString& text, qsizetype p)
    {
        while (p < text.size() && isSeparator(text.at(p).unicode()))
            ++p;
        return p;
    }

    // Whether a match may end before position q: not inside a surrogate pair, and not between a
    // character and a mark that belongs to it.
    bool endsCharacter(const QString& text, qsizetype q)
    {
        if (q >= text.size())
            return true;
        const QChar c = text.at(q);
        if (c.isLowSurrogate())
            return false;
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && q + 1 < text.size() && text.at(q + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, text.at(q + 1));
        switch (QChar::category(cp)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return false;
        default:
            return true;
        }
    }

    // The length of the text at p that matches `word` case-sensitively, canonically equivalent sequences
    // counting as equal; -1 when the word does not begin exactly at p. The matched text can be longer
    // or shorter than the word ("é" against "e" + U+0301).
    qsizetype exactMatchAt(const QString& text, qsizetype p, const QString& word)
    {
        if (word.isEmpty() || p >= text.size())
            return -1;
        const qsizetype n = word.size();
        if (p + n <= text.size() && QStringView(text).mid(p, n) == word && endsCharacter(text, p + n))
            return n;
        // Canonical decomposition never makes a text shorter, so an equivalent stretch of the text has
        // at most as many units as the word's decomposed form.
        const QString wordD = word.normalized(QString::NormalizationForm_D);
        const qsizetype last = std::min(text.size(), p + wordD.size());
        for (qsizetype q = p + 1; q <= last; ++q) {
            if (!endsCharacter(text, q))
                continue;
            if (text.mid(p, q - p).normalized(QString::NormalizationForm_D) == wordD)
                return q - p;
        }
        return -1;
    }

    QList<Range> exactWalk(const QString& text, const QList<TimedWord>& words)
    {
        QList<Range> out;
        out.reserve(words.size());
        qsizetype p = 0;
        for (const TimedWord& w : words) {
            if (p >= text.size())
                return {};
            p = skipSeparators(text, p);
            if (p >= text.size())
                return {};
            const qsizetype matched = exactMatchAt(text, p, w.text);
            if (matched < 0)
                return {};
            out.append({ p, matched });
            p += matched;
        }
        return out;
    }

    // Each normalised form as a number, so the alignment compares integers: a token's form gets the
    // number of its first appearance, a word's form the number of the equal token form, -2 when no token
    // has it; an empty form is -1 and matches nothing.
    struct Forms {
        std::vector<int> word;
        std::vector<int> token;
        int count = 0;
    };

    Forms formsOf(const QString& text, const QList<TimedWord>& words, const QList<Token>& tokens)
    {
        Forms f;
        QHash<QString, int> ids;
        ids.reserve(tokens.size());
        f.token.resize(size_t(tokens.size()));
        for (qsizetype j = 0; j < tokens.size(); ++j) {
            const QString form = normalizedForm(text.mid(tokens[j].location, tokens[j].length));
            if (form.isEmpty()) {
                f.token[size_t(j)] = -1;
                continue;
            }
            auto it = ids.constFind(form);
            if (it == ids.cend())
                it = ids.insert(form, int(ids.size()));
            f.token[size_t(j)] = *it;
        }
        f.word.resize(size_t(words.size()));
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString form = normalizedForm(words[i].text);
            const auto it = form.isEmpty() ? ids.cend() : ids.constFind(form);
            f.word[size_t(i)] = form.isEmpty() ? -1 : it == ids.cend() ? -2 : *it;
        }
        f.count = int(ids.size());
        return f;
    }

    struct Pair {
        size_t word;
        size_t token;
    };

    // The longest common subsequence of words [i0, i1) and tokens [j0, j1), filled from the end; where
    // two alignments are equally long the earlier word is the one left out. The matched pairs are
    // appended in order. The tables are kept between calls, so the blocks of a long note reuse them.
    class Lcs {
    public:
        void align(const Forms& f, size_t i0, size_t i1, size_t j0, size_t j1, std::vector<Pair>& pairs)
        {
            const size_t W = i1 - i0;
            const size_t T = j1 - j0;
            const size_t cols = T + 1;
            m_length.assign((W + 1) * cols, 0);
            m_direction.assign((W + 1) * cols, 0);
            for (size_t i = W; i-- > 0;) {
                const int word = f.word[i0 + i];
                for (size_t j = T; j-- > 0;) {
                    const size_t at = i * cols + j;
                    if (word >= 0 && word == f.token[j0 + j]) {
                        m_length[at] = qint16(m_length[(i + 1) * cols + j + 1] + 1);
                        m_direction[at] = 1;
                    } else {
                        const qint16 down = m_length[(i + 1) * cols + j];
                        const qint16 right = m_length[at + 1];
                        if (down < right) {
                            m_length[at] = right;
                            m_direction[at] = 3;
                        } else {
                            m_length[at] = down;
                            m_direction[at] = 2;
                        }
                    }
                }
            }
            size_t i = 0, j = 0;
            while (i < W && j < T) {
                switch (m_direction[i * cols + j]) {
                case 1:
                    pairs.push_back({ i0 + i, j0 + j });
                    ++i;
                    ++j;
                    break;
                case 2:
                    ++i;
                    break;
                default:
                    ++j;
                    break;
                }
            }
        }

    private:
        std::vector<qint16> m_length;
        std::vector<quint8> m_direction;
    };

    // Above the cell limit: the words and tokens are cut into blocks at anchors, words whose form occurs
    // exactly once among the block's words and once among its tokens (the longest run of such pairs in
    // the same order in both), and each block between anchors is aligned on its own, again at anchors
    // when it is still long. A block small enough gets the longest common subsequence; a long block with
    // no anchor (a text of few, frequent words) is aligned window by window along its diagonal. A
    // mismatch thus costs only the words around it. Time and memory stay near-linear in the words.
    class Anchored {
    public:
        // The largest block aligned whole: 0.75 MB of tables, well under a millisecond.
        static constexpr size_t BlockCells = 250'000;
        // Windows of the anchorless road: so many words against their share of tokens and some more.
        static constexpr size_t WindowWords = 128;
        static constexpr size_t WindowSlack = 64;
        // Cutting at anchors again within blocks stops after so many rounds (each costs one pass over
        // the block); what is left is aligned by windows.
        static constexpr int MaxDepth = 8;

        explicit Anchored(const Forms& f)
            : m_forms(f)
            , m_wordCount(size_t(f.count), 0)
            , m_tokenCount(size_t(f.count), 0)
            , m_tokenAt(size_t(f.count), 0)
        {
        }

        std::vector<Pair> run()
        {
            block(0, m_forms.word.size(), 0, m_forms.token.size(), 0);
            std::sort(m_pairs.begin(), m_pairs.end(), [](const Pair& a, const Pair& b) { return a.word < b.word; });
            return std::move(m_pairs);
        }

    private:
        bool same(size_t i, size_t j) const { return m_forms.word[i] >= 0 && m_forms.word[i] == m_forms.token[j]; }

        void block(size_t i0, size_t i1, size_t j0, size_t j1, int depth)
        {
            // Equal ends belong to a longest common subsequence: take them before anything costlier.
            while (i0 < i1 && j0 < j1 && same(i0, j0))
                m_pairs.push_back({ i0++, j0++ });
            while (i0 < i1 && j0 < j1 && same(i1 - 1, j1 - 1))
                m_pairs.push_back({ --i1, --j1 });
            if (i0 == i1 || j0 == j1)
                return;
            if ((i1 - i0) * (j1 - j0) <= BlockCells) {
                m_lcs.align(m_forms, i0, i1, j0, j1, m_pairs);
                return;
            }
            const std::vector<Pair> anchors = depth < MaxDepth ? uniqueAnchors(i0, i1, j0, j1) : std::vector<Pair> {};
            if (anchors.empty()) {
                windows(i0, i1, j0, j1);
                return;
            }
            size_t i = i0, j = j0;
            for (const Pair& a : anchors) {
                block(i, a.word, j, a.token, depth + 1);
                m_pairs.push_back(a);
                i = a.word + 1;
                j = a.token + 1;
            }
            block(i, i1, j, j1, depth + 1);
        }

        // The words whose form occurs once among the block's words and once among its tokens, paired with
        // that token, and of those the longest chain increasing in both (patience sorting).
        std::vector<Pair> uniqueAnchors(size_t i0, size_t i1, size_t j0, size_t j1)
        {
            for (size_t i = i0; i < i1; ++i)
                if (m_forms.word[i] >= 0)
                    ++m_wordCount[size_t(m_forms.word[i])];
            for (size_t j = j0; j < j1; ++j)
                if (const int t = m_forms.token[j]; t >= 0) {
                    ++m_tokenCount[size_t(t)];
                    m_tokenAt[size_t(t)] = j;
                }
            std::vector<Pair> candidates;
            for (size_t i = i0; i < i1; ++i) {
                const int w = m_forms.word[i];
                if (w >= 0 && m_wordCount[size_t(w)] == 1 && m_tokenCount[size_t(w)] == 1)
                    candidates.push_back({ i, m_tokenAt[size_t(w)] });
            }
            for (size_t i = i0; i < i1; ++i)
                if (m_forms.word[i] >= 0)
                    m_wordCount[size_t(m_forms.word[i])] = 0;
            for (size_t j = j0; j < j1; ++j)
                if (m_forms.token[j] >= 0)
                    m_tokenCount[size_t(m_forms.token[j])] = 0;

            // tails[k]: the candidate ending the best chain of length k + 1 seen so far (smallest token).
            std::vector<size_t> tails;
            std::vector<qsizetype> before(candidates.size(), -1);
            for (size_t c = 0; c < candidates.size(); ++c) {
                const auto at = std::lower_bound(tails.begin(), tails.end(), candidates[c].token,
                    [&](size_t k, size_t token) { return candidates[k].token < token; });
                if (at != tails.begin())
                    before[c] = qsizetype(*(at - 1));
                if (at == tails.end())
                    tails.push_back(c);
                else
                    *at = c;
            }
            std::vector<Pair> chain;
            for (qsizetype c = tails.empty() ? -1 : qsizetype(tails.back()); c >= 0; c = before[size_t(c)])
                chain.push_back(candidates[size_t(c)]);
            std::reverse(chain.begin(), chain.end());
            return chain;
        }

        // Window by window along the block's diagonal: each window's longest common subsequence is kept up
        // to its first three quarters of words (its far end, cut off from what follows, is not to be
        // trusted) and the next window starts after the last pair kept.
        void windows(size_t i0, size_t i1, size_t j0, size_t j1)
        {
            const double tokensPerWord = double(j1 - j0) / double(i1 - i0);
            size_t i = i0, j = j0;
            std::vector<Pair> found;
            while (i < i1 && j < j1) {
                if ((i1 - i) * (j1 - j) <= BlockCells) {
                    m_lcs.align(m_forms, i, i1, j, j1, m_pairs);
                    return;
                }
                const size_t wordEnd = std::min(i1, i + WindowWords);
                // The tokens the words' share takes, some more for text inserted, and never a table larger
                // than a block's (a text far longer than its words).
                const size_t span = std::min(
                    size_t(std::ceil(double(wordEnd - i) * tokensPerWord)) + WindowSlack, BlockCells / (wordEnd - i));
                const size_t tokenEnd = std::min(j1, j + span);
                found.clear();
                m_lcs.align(m_forms, i, wordEnd, j, tokenEnd, found);
                const size_t keepBefore = wordEnd == i1 && tokenEnd == j1 ? i1 : i + WindowWords * 3 / 4;
                size_t kept = 0;
                while (kept < found.size() && found[kept].word < keepBefore)
                    m_pairs.push_back(found[kept++]);
                if (kept == 0) {
                    // Nothing in reach: these words stay without a place, and the tokens move on alike.
                    j = std::min(j1, j + size_t(double(keepBefore - i) * tokensPerWord));
                    i = keepBefore;
                    continue;
                }
                i = found[kept - 1].word + 1;
                j = found[kept - 1].token + 1;
            }
        }

        const Forms& m_forms;
        std::vector<int> m_wordCount;
        std::vector<int> m_tokenCount;
        std::vector<size_t> m_tokenAt;
        std::vector<Pair> m_pairs;
        Lcs m_lcs;
    };

} // namespace

QList<Range> tokens(const QString& text)
{
    QList<Range> tokens;
    const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (isSeparator(d[i])) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < n && !isSeparator(d[i]))
            ++i;
        tokens.append({ from, i - from });
    }
    return tokens;
}

bool isSeparator(char16_t u)
{
    if (u >= 0xD800 && u <= 0xDFFF)
        return true;
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (QChar::category(char32_t(u))) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString normalizedForm(const QString& text)
{
    const QString folded = TextFolding::fold(text);
    QString kept;
    kept.reserve(folded.size());
    bool keepingCharacter = false;
    for (qsizetype i = 0; i < folded.size();) {
        char32_t cp = folded.at(i).unicode();
        qsizetype n = 1;
        if (folded.at(i).isHighSurrogate() && i + 1 < folded.size() && folded.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            n = 2;
        }
        const auto category = QChar::category(cp);
        // The joiners extend a character as marks do: «a‍b» is not «ab».
        const bool mark = category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing
            || category == QChar::Mark_NonSpacing || cp == 0x200C || cp == 0x200D;
        // A mark stays with the letter or number it belongs to and goes with anything else.
        if (mark ? keepingCharacter : (keepingCharacter = QChar::isLetterOrNumber(cp)))
            kept += QStringView(folded).mid(i, n);
        i += n;
    }
    return kept.toLower();
}

QList<Range> wordRanges(const QString& text, const QList<TimedWord>& words)
{
    if (words.isEmpty() || text.isEmpty())
        return {};
    const QList<Token> tokens = WordAlignment::tokens(text);
    if (tokens.isEmpty())
        return {};
    QList<Range> exact = exactWalk(text, words);
    if (!exact.isEmpty())
        return exact;
    const Forms forms = formsOf(text, words, tokens);
    std::vector<Pair> pairs;
    if (qint64(words.size()) * qint64(tokens.size()) <= CellLimit)
        Lcs().align(forms, 0, forms.word.size(), 0, forms.token.size(), pairs);
    else
        pairs = Anchored(forms).run();
    QList<Range> out(words.size());
    for (const Pair& p : pairs)
        out[qsizetype(p.word)] = { tokens[qsizetype(p.token)].location, tokens[qsizetype(p.token)].length };
    return out;
}

QString seekLink(double start)
{
    // The shortest fixed-point text that reads back exactly: 1e-4 is "0.0001", 1e15 sixteen digits.
    char buf[400]; // the longest fixed text of a double, about 330 characters
    const auto res = std::to_chars(buf, buf + sizeof buf, start, std::chars_format::fixed);
    QString number = res.ec == std::errc() ? QString::fromLatin1(buf, int(res.ptr - buf)) : QString();
    if (std::isfinite(start) && !number.contains(u'.'))
        number += QStringLiteral(".0");
    return QStringLiteral("brimvel://seek/") + number;
}

std::optional<double> seekTime(const QString& href)
{
    // The scheme is compared as written: QUrl would lower its case.
    if (!href.startsWith(QLatin1String("brimvel:")))
        return std::nullopt;
    const QUrl link(href, QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    QString path = link.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    const std::optional<double> t = NumberText::parse(last);
    if (!t || !std::isfinite(*t))
        return std::nullopt;
    return t;
}

std::optional<int> currentWordIndex(const QList<TimedWord>& words, double t)
{
    if (words.isEmpty())
        return std::nullopt;
    qsizetype lo = 0;
    qsizetype hi = words.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const TimedWord& w = words.at(mid);
        if (w.start <= t && t < w.end)
            return int(mid);
        if (t < w.start)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (t >= words.constLast().end)
        return int(words.size() - 1);
    if (lo >= 1)
        return int(lo - 1);
    return std::nullopt;
}

QString formatTime(double seconds)
{
    const double v = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const long long whole = std::llround(v);
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

} // namespace WordAlignment
