/*
 * Remembers the last text, match ranges and current position, and compares each update() with them
 * so that work is done only on a change. A new text drops the remembered matches; the new ones are
 * then coloured and the current one scrolled to. An appearance change goes straight to
 * applyColours(), which colours the remembered ranges again without scrolling.
 */
#include "interface/main_window/NativeTextView.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

NativeTextView::NativeTextView(QWidget* parent)
    : TranscriptTextView(parent)
{
    Kit::onAppearanceChange(this, [this] { applyColours(); });
}

void NativeTextView::update(const QString& text, const QList<WordAlignment::Range>& ranges, int position)
{
    // m_hasText makes the first call set its text even when that text is empty and so equals the
    // empty view.
    const bool sameText = m_hasText && noteText() == text;
    if (!sameText) {
        setNoteText(text);
        m_hasText = true;
        m_applied.clear();
        m_lastSearchRanges.clear();
        m_lastMatchPosition = -1;
    }
    if (sameText && m_lastSearchRanges == ranges && m_lastMatchPosition == position)
        return;
    m_lastSearchRanges = ranges;
    m_lastMatchPosition = position;
    applyColours();
    if (position >= 0 && position < ranges.size() && inText(ranges.at(position)))
        scrollRangeToVisible(ranges.at(position));
}

void NativeTextView::applyColours()
{
    m_applied.clear();
    QList<QTextEdit::ExtraSelection> all;
    const QColor match = Palette::searchMatch().resolved();
    const QColor current = Palette::searchCurrentMatch().resolved();
    for (int i = 0; i < m_lastSearchRanges.size(); ++i) {
        if (!inText(m_lastSearchRanges.at(i)))
            continue;
        // i counts the skipped ranges too, so it stays comparable with m_lastMatchPosition: with
        // range 0 skipped, position 1 still marks range 1.
        all.append(colouredRange(m_lastSearchRanges.at(i), i == m_lastMatchPosition ? current : match));
        m_applied.append(m_lastSearchRanges.at(i));
    }
    setExtraSelections(all);
}

void NativeTextView::update(const QString& text, const QList<TextFolding::Range>& ranges, int position)
{
    QList<WordAlignment::Range> converted;
    converted.reserve(ranges.size());
    for (const TextFolding::Range& r : ranges)
        converted.append({ r.location, r.length });
    update(text, converted, position);
}
