#include "interface/main_window/model/WordAlignment.h"

#include "common/NumberText.h"
#include "common/TextFolding.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

namespace WordAlignment {

namespace {

    struct Token {
        qsizetype location;
        qsizetype length;
    };

    QList<Token> tokenize(const QString& text)
    {
        QList<Token> tokens;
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

    // The text folded once for the greedy walk's second try.
    struct FoldedText {
        TextFolding::Folded folded;

        // The length of the text at p that matches the folded word; -1 when it does not begin at p.
        qsizetype matchAt(qsizetype p, const QString& foldedWord) const
        {
            if (foldedWord.isEmpty())
                return -1;
            const auto it = std::lower_bound(folded.start.cbegin(), folded.start.cend(), p);
            const qsizetype fi = it - folded.start.cbegin();
            const qsizetype n = foldedWord.size();
            if (fi + n > folded.text.size() || QStringView(folded.text).mid(fi, n) != foldedWord)
                return -1;
            const qsizetype end = folded.end.at(fi + n - 1);
            // A character that folds to several units ("ß" → "ss") is matched whole or not at all.
            if (fi + n < folded.text.size() && folded.start.at(fi + n) < end)
                return -1;
            return end - p;
        }
    };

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

    QList<Range> lcsAlign(const QString& text, const QList<TimedWord>& words, const QList<Token>& tokens)
    {
        // Equal forms get equal numbers, so the table compares integers; an empty form matches nothing.
        QHash<QString, int> ids;
        auto idOfExisting = [&](const QString& s) -> int {
            const QString form = normalizedForm(s);
            if (form.isEmpty())
                return -1;
            const auto it = ids.constFind(form);
            return it == ids.cend() ? -2 : *it;
        };
        std::vector<int> tokenIds(size_t(tokens.size()));
        for (qsizetype j = 0; j < tokens.size(); ++j) {
            const QString form = normalizedForm(text.mid(tokens[j].location, tokens[j].length));
            if (form.isEmpty()) {
                tokenIds[size_t(j)] = -1;
                continue;
            }
            auto it = ids.constFind(form);
            if (it == ids.cend())
                it = ids.insert(form, int(ids.size()));
            tokenIds[size_t(j)] = *it;
        }
        std::vector<int> wordIds(size_t(words.size()));
        for (qsizetype i = 0; i < words.size(); ++i)
            wordIds[size_t(i)] = idOfExisting(words[i].text);

        const size_t W = size_t(words.size());
        const size_t T = size_t(tokens.size());
        const size_t cols = T + 1;
        std::vector<qint16> length((W + 1) * cols, 0);
        std::vector<quint8> direction((W + 1) * cols, 0);
        for (size_t i = W; i-- > 0;) {
            for (size_t j = T; j-- > 0;) {
                const size_t at = i * cols + j;
                if (wordIds[i] >= 0 && wordIds[i] == tokenIds[j]) {
                    length[at] = qint16(length[(i + 1) * cols + j + 1] + 1);
                    direction[at] = 1;
                } else {
                    const qint16 down = length[(i + 1) * cols + j];
                    const qint16 right = length[at + 1];
                    if (down < right) {
                        length[at] = right;
                        direction[at] = 3;
                    } else {
                        length[at] = down;
                        direction[at] = 2;
                    }
                }
            }
        }
        QList<Range> out(words.size());
        size_t i = 0, j = 0;
        while (i < W && j < T) {
            switch (direction[i * cols + j]) {
            case 1:
                out[qsizetype(i)] = { tokens[qsizetype(j)].location, tokens[qsizetype(j)].length };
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
        return out;
    }

    QList<Range> greedyWalk(const QString& text, const QList<TimedWord>& words)
    {
        QList<Range> out(words.size());
        const FoldedText folded { TextFolding::foldWithMap(text) };
        qsizetype p = 0;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString& word = words[i].text;
            if (word.isEmpty())
                continue;
            if (p >= text.size())
                break;
            p = skipSeparators(text, p);
            if (p >= text.size())
                break;
            qsizetype matched = exactMatchAt(text, p, word);
            if (matched < 0)
                matched = folded.matchAt(p, TextFolding::fold(word));
            if (matched < 0)
                continue;
            out[i] = { p, matched };
            p += matched;
        }
        return out;
    }

} // namespace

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
        const bool mark = category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing
            || category == QChar::Mark_NonSpacing;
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
    const QList<Token> tokens = tokenize(text);
    if (tokens.isEmpty())
        return {};
    QList<Range> exact = exactWalk(text, words);
    if (!exact.isEmpty())
        return exact;
    if (qint64(words.size()) * qint64(tokens.size()) <= CellLimit)
        return lcsAlign(text, words, tokens);
    return greedyWalk(text, words);
}

QString seekLink(double start)
{
    QString number = NumberText::shortest(start);
    if (std::isfinite(start) && !number.contains(u'.') && !number.contains(u'e'))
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
