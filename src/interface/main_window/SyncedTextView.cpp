/*
 * Shows a transcript whose words seek when clicked, and colours the spoken word and the search
 * matches. State comes in through update, which compares it with the cached copy, rebuilds the
 * document and word ranges if needed, then settles the colours and scrolls. Word indices in the
 * sets and maps refer to m_cachedRanges, so a rebuild renews them together. Mouse input runs the
 * other way: viewport point, note offset, word index, link, and finally the seekRequested signal.
 */
#include "interface/main_window/SyncedTextView.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QMouseEvent>
#include <algorithm>

SyncedTextView::SyncedTextView(QWidget* parent)
    : TranscriptTextView(parent)
{
    // Without tracking, move events arrive only while a button is held, and the pointer would not
    // change on a plain hover.
    viewport()->setMouseTracking(true);
    // The word and match colours are extra selections, taken when they were set.
    Kit::onAppearanceChange(this, [this] { repaintColours(); });
}

// An index fails here when it is out of bounds or when its word was not found in the text; either
// way there is no range to colour or scroll to.
bool SyncedTextView::placed(int index) const
{
    return index >= 0 && index < m_cachedRanges.size() && m_cachedRanges.at(index).found();
}

void SyncedTextView::update(
    const QString& text, const QList<TimedWord>& words, std::optional<int> w, const QList<int>& matches, int position)
{
    // The empty optionals mean nothing has been shown yet, so the first call takes the rebuild
    // path even for an empty text.
    const bool unchanged = m_cachedText && m_cachedWords && *m_cachedText == text && *m_cachedWords == words;
    bool matchMoved = false;
    if (unchanged && m_searchMatchWordIndices == matches) {
        matchMoved = m_currentMatchPosition != position;
        m_currentMatchPosition = position;
        if (matchMoved && !matches.isEmpty())
            applySearchHighlights();
    } else {
        if (!unchanged) {
            m_cachedText = text;
            m_cachedWords = words;
            m_cachedRanges = WordAlignment::wordRanges(text, words);
            // These hold indices into the old ranges and mean nothing for the new ones.
            m_highlightedIndex.reset();
            m_lastScrolledIndex.reset();
            m_yellowed.clear();
            m_byLocation.clear();
            for (int i = 0; i < m_cachedRanges.size() && i < words.size(); ++i)
                if (m_cachedRanges.at(i).found())
                    m_byLocation.append({ m_cachedRanges.at(i).location, i });
            // wordAt does a binary search over this list, so it must be in text order.
            std::sort(m_byLocation.begin(), m_byLocation.end());
            setNoteText(text);
        }
        m_searchMatchWordIndices = matches;
        m_searchMatchSet = QSet<int>(matches.cbegin(), matches.cend());
        // A word listed twice keeps its first position: matches {4, 9, 4} give 4 → 0 and 9 → 1.
        m_searchMatchPositionMap.clear();
        for (int i = 0; i < matches.size(); ++i)
            if (!m_searchMatchPositionMap.contains(matches.at(i)))
                m_searchMatchPositionMap.insert(matches.at(i), i);
        m_currentMatchPosition = position;
        applySearchHighlights();
        // Forgetting the last scrolled word makes the block below return to the spoken word as
        // soon as the matches are gone, even if that word has not changed.
        if (matches.isEmpty())
            m_lastScrolledIndex.reset();
        matchMoved = true;
    }
    // Runs after the matches are set, because it takes the new spoken word out of m_yellowed; the
    // repaint then sees the final sets.
    applyHighlight(w);
    repaintColours();

    if (m_searchMatchWordIndices.isEmpty()) {
        // Scrolls once per spoken word, so further updates within the same word leave the user's
        // own scrolling alone.
        if (w && w != m_lastScrolledIndex && placed(*w)) {
            scrollRangeToVisible(m_cachedRanges.at(*w));
            m_lastScrolledIndex = w;
        }
    } else if (matchMoved && position >= 0 && position < m_searchMatchWordIndices.size()) {
        const int m = m_searchMatchWordIndices.at(position);
        if (placed(m)) {
            scrollRangeToVisible(m_cachedRanges.at(m));
            m_lastScrolledIndex = m;
        }
    }
}

void SyncedTextView::applySearchHighlights()
{
    m_yellowed.clear();
    for (int m : std::as_const(m_searchMatchWordIndices))
        if (placed(m) && m != m_highlightedIndex)
            m_yellowed.insert(m);
}

// Moves the spoken word while keeping it out of m_yellowed. With matches {3, 7}, going from word 3
// to 4 puts 3 back in the set; going from 4 to 7 adds nothing, as 4 is no match, and removes 7.
void SyncedTextView::applyHighlight(std::optional<int> w)
{
    if (m_highlightedIndex != w && m_highlightedIndex && placed(*m_highlightedIndex)
        && m_searchMatchSet.contains(*m_highlightedIndex))
        m_yellowed.insert(*m_highlightedIndex); // it shows its match colour again
    m_highlightedIndex = w;
    if (w)
        m_yellowed.remove(*w);
}

void SyncedTextView::repaintColours()
{
    // The colours are extra selections: setting them repaints the viewport without touching the
    // document's layout. The matches come first and the spoken word last, so it is drawn on top.
    QList<QTextEdit::ExtraSelection> all;
    all.reserve(m_yellowed.size() + 1);
    const QColor match = Palette::searchMatch().resolved();
    const QColor current = Palette::searchCurrentMatch().resolved();
    // m_yellowed holds only placed words, so their ranges can be read without another check. The
    // fallback -2 cannot be confused with the -1 that means no current match.
    for (int m : std::as_const(m_yellowed)) {
        const bool isCurrent = m_searchMatchPositionMap.value(m, -2) == m_currentMatchPosition;
        all.append(colouredRange(m_cachedRanges.at(m), isCurrent ? current : match));
    }
    if (m_highlightedIndex && placed(*m_highlightedIndex))
        all.append(colouredRange(m_cachedRanges.at(*m_highlightedIndex), Palette::transcriptHighlight().resolved()));
    setExtraSelections(all);
}

// Finds the last word starting at or before the offset, then checks that it reaches that far;
// INT_MAX makes a word starting exactly there count. With words at 0 (length 5) and 6 (length 3),
// offset 7 gives the second word, while offset 5, the gap, gives -1.
int SyncedTextView::wordAt(qsizetype offset) const
{
    auto it
        = std::upper_bound(m_byLocation.cbegin(), m_byLocation.cend(), std::pair<qsizetype, int> { offset, INT_MAX });
    if (it == m_byLocation.cbegin())
        return -1;
    --it;
    const WordAlignment::Range& r = m_cachedRanges.at(it->second);
    return offset < r.location + r.length ? it->second : -1;
}

QString SyncedTextView::linkAt(qsizetype offset) const
{
    const int i = wordAt(offset);
    // A word without a finite start time has nowhere to seek to; its empty link also keeps the
    // pointer an I-beam.
    if (i < 0 || !m_cachedWords || i >= m_cachedWords->size() || !std::isfinite(m_cachedWords->at(i).start))
        return {};
    return WordAlignment::seekLink(m_cachedWords->at(i).start);
}

bool SyncedTextView::handleLink(const QString& href)
{
    const std::optional<double> t = WordAlignment::seekTime(href);
    if (!t)
        return false;
    Q_EMIT seekRequested(*t);
    return true;
}

bool SyncedTextView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressed = e->button() == Qt::LeftButton;
        m_pressAt = e->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Over a word the pointer is a hand: the words look like plain text until pointed at.
        const bool overWord = !linkAt(noteOffsetAt(e->position().toPoint())).isEmpty();
        viewport()->setCursor(overWord ? Qt::PointingHandCursor : Qt::IBeamCursor);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: 2 right and 1 down makes 3, still a click; 2 and 2
        // makes 4, a drag.
        const bool click
            = m_pressed && e->button() == Qt::LeftButton && (e->position().toPoint() - m_pressAt).manhattanLength() < 4;
        m_pressed = false;
        // The base class finishes its own mouse handling before the link is followed. Returning
        // from this case keeps the event from being delivered to it twice.
        const bool handled = QTextEdit::viewportEvent(event);
        // A click (not the end of a drag that selects) on a word follows its link.
        if (click) {
            const QString href = linkAt(noteOffsetAt(e->position().toPoint()));
            if (!href.isEmpty())
                handleLink(href);
        }
        return handled;
    }
    default:
        break;
    }
    return QTextEdit::viewportEvent(event);
}
