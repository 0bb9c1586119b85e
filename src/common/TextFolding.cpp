#include "common/TextFolding.h"

#include <array>
#include <atomic>
#include <memory>

namespace TextFolding {

namespace {

    // What one BMP unit folds to: a single unit, nothing (a non-spacing mark), or "look closer" (the
    // character decomposes or folds to more than one unit, or is half of a surrogate pair).
    constexpr char32_t Dropped = 0xFFFFFFFF;
    constexpr char32_t Complex = 0xFFFFFFFE;

    QString foldCodePoint(char32_t cp)
    {
        const QString one = QString::fromUcs4(&cp, 1);
        const QString decomposed = one.normalized(QString::NormalizationForm_D);
        QString kept;
        kept.reserve(decomposed.size());
        for (qsizetype i = 0; i < decomposed.size();) {
            char32_t c = decomposed.at(i).unicode();
            qsizetype n = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < decomposed.size()) {
                c = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
                n = 2;
            }
            if (QChar::category(c) != QChar::Mark_NonSpacing)
                kept += decomposed.mid(i, n);
            i += n;
        }
        return kept.toCaseFolded();
    }

    // What the BMP's units fold to, in pages of 256 units, each built the first time a unit of it is folded:
    // folding a query or a Cyrillic note builds two or three pages, not the whole plane. Two threads may build
    // the same page at once; the first one stored is kept.
    using Page = std::array<char32_t, 256>;

    const Page& page(char16_t unit)
    {
        static std::array<std::atomic<const Page*>, 256> pages {};
        std::atomic<const Page*>& slot = pages[unit >> 8];
        if (const Page* p = slot.load(std::memory_order_acquire))
            return *p;
        auto built = std::make_unique<Page>();
        const char32_t first = char32_t(unit & 0xFF00);
        for (char32_t u = first; u < first + 0x100; ++u) {
            if (QChar::isSurrogate(u)) {
                (*built)[u & 0xFF] = Complex;
                continue;
            }
            const QString f = foldCodePoint(u);
            (*built)[u & 0xFF] = f.isEmpty() ? Dropped : f.size() == 1 ? char32_t(f.at(0).unicode()) : Complex;
        }
        const Page* expected = nullptr;
        if (slot.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
            return *built.release(); // kept for the life of the process
        return *expected;
    }

    // The fold of one unit, through the page of the last unit while the text stays in it.
    class Table {
    public:
        char32_t operator[](char16_t u)
        {
            if ((u >> 8) != m_pageIndex || !m_page) {
                m_page = &page(u);
                m_pageIndex = u >> 8;
            }
            return (*m_page)[u & 0xFF];
        }

    private:
        const Page* m_page = nullptr;
        int m_pageIndex = -1;
    };

    template <typename Emit, typename Drop>
    void walk(const QString& text, Emit&& onUnit, Drop&& dropped, qsizetype from = 0)
    {
        Table t;
        const QChar* d = text.constData();
        const qsizetype n = text.size();
        for (qsizetype i = from; i < n;) {
            const char16_t u = d[i].unicode();
            const char32_t f = t[u];
            if (f == Dropped) {
                dropped(i, i + 1);
                ++i;
                continue;
            }
            if (f != Complex) {
                onUnit(QChar(char16_t(f)), i, i + 1);
                ++i;
                continue;
            }
            char32_t cp = u;
            qsizetype len = 1;
            if (QChar::isHighSurrogate(u) && i + 1 < n && d[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(d[i], d[i + 1]);
                len = 2;
            }
            if (QChar::isSurrogate(cp)) {
                onUnit(d[i], i, i + 1); // a lone surrogate stays as it is
            } else {
                const QString f2 = foldCodePoint(cp);
                for (QChar c : f2)
                    onUnit(c, i, i + len);
                if (f2.isEmpty())
                    dropped(i, i + len);
            }
            i += len;
        }
    }

} // namespace

QString fold(const QString& text)
{
    // The common case, every unit folding to at most one unit, writes straight into a buffer of the
    // text's size; the first character that needs a closer look hands the rest to the general walk.
    Table t;
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    qsizetype w = 0;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char32_t f = t[src[i]];
        if (f == Dropped)
            continue;
        if (f == Complex)
            break;
        dst[w++] = char16_t(f);
    }
    out.resize(w);
    if (i < n)
        walk(
            text, [&](QChar c, qsizetype, qsizetype) { out.append(c); }, [](qsizetype, qsizetype) {}, i);
    return out;
}

Folded foldWithMap(const QString& text)
{
    Folded out;
    out.text.reserve(text.size());
    out.start.reserve(text.size());
    out.end.reserve(text.size());
    walk(
        text,
        [&](QChar c, qsizetype from, qsizetype to) {
            out.text.append(c);
            out.start.append(from);
            out.end.append(to);
        },
        // A mark that folds away belongs to the character before it: a match ending on that
        // character covers its marks too, so a highlight never splits a letter from its accent.
        [&](qsizetype from, qsizetype to) {
            if (!out.end.isEmpty() && out.end.constLast() == from)
                out.end.last() = to;
        });
    return out;
}

Range Folded::originalRange(qsizetype from, qsizetype length) const
{
    if (length <= 0 || from < 0 || from + length > text.size())
        return {};
    const qsizetype location = start.at(from);
    return { location, end.at(from + length - 1) - location };
}

bool containsFolded(const QString& foldedText, const QString& foldedQuery)
{
    return !foldedQuery.isEmpty() && foldedText.contains(foldedQuery);
}

QList<Range> findAll(const QString& text, const QString& query)
{
    QList<Range> out;
    const QString q = fold(query);
    if (q.isEmpty())
        return out;
    const Folded folded = foldWithMap(text);
    for (qsizetype at = folded.text.indexOf(q); at >= 0; at = folded.text.indexOf(q, at + q.size()))
        out.append(folded.originalRange(at, q.size()));
    return out;
}

} // namespace TextFolding
