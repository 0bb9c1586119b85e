#include "common/TextUnits.h"

#include <limits>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace TextUnits {

namespace {

    // Making a break iterator loads and compiles its rules (tens of microseconds); the dashboard counts
    // every note of a large history, so each thread keeps one and only points it at new text.
    icu::BreakIterator* characterIterator()
    {
        thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status))
                it.reset();
            return it;
        }();
        return iterator.get();
    }

    // Walks the character boundaries after 0 in order, up to and including the text's end; `visit`
    // returns false to stop. Falls back to one character per code point when ICU has no iterator (its
    // data missing), so a count is never lost altogether.
    template <typename Visit> void forEachBoundary(QStringView text, Visit visit)
    {
        const qsizetype n = text.size();
        if (n == 0)
            return;
        icu::BreakIterator* it = characterIterator();
        // ICU's positions are 32-bit; a text beyond that is no note anyone dictated.
        if (!it || n > std::numeric_limits<int32_t>::max()) {
            for (qsizetype i = 0; i < n;) {
                i += (i + 1 < n && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) ? 2 : 1;
                if (!visit(i))
                    return;
            }
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        UText ut = UTEXT_INITIALIZER;
        utext_openUChars(&ut, reinterpret_cast<const UChar*>(text.utf16()), int64_t(n), &status);
        it->setText(&ut, status);
        if (U_SUCCESS(status)) {
            for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
                if (!visit(qsizetype(b)))
                    break;
        }
        // The iterator keeps a shallow copy of `ut` that points into `text`; it is never read again before
        // the next call gives it new text.
        utext_close(&ut);
    }

} // namespace

qsizetype graphemeCount(QStringView text)
{
    qsizetype count = 0;
    forEachBoundary(text, [&count](qsizetype) {
        ++count;
        return true;
    });
    return count;
}

qsizetype graphemeCount(QStringView text, qsizetype limit)
{
    if (limit <= 0)
        return 0;
    qsizetype count = 0;
    forEachBoundary(text, [&count, limit](qsizetype) { return ++count < limit; });
    return count;
}

std::vector<qsizetype> graphemeBounds(QStringView text)
{
    std::vector<qsizetype> bounds;
    bounds.reserve(size_t(text.size()) + 1);
    bounds.push_back(0);
    forEachBoundary(text, [&bounds](qsizetype b) {
        bounds.push_back(b);
        return true;
    });
    return bounds;
}

bool isUtf16Boundary(const QString& text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return pos >= 0 && pos <= text.size();
    return !(text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate());
}

} // namespace TextUnits
