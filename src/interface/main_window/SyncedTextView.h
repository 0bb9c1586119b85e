#pragma once

#include "interface/main_window/TranscriptTextView.h"

#include <QHash>
#include <QSet>

// The transcript of a note with word timings: every placed word acts as a seek link to its start (a
// click seeks; the pointer turns into a hand over a word), the word being spoken is lit and followed
// by scrolling, and the find matches are coloured. The links are not HTML anchors (9,000 of them would
// take a fifth of a second to set): a click is hit-tested against the word ranges.
class SyncedTextView : public TranscriptTextView {
    Q_OBJECT
public:
    explicit SyncedTextView(QWidget* parent = nullptr);

    // One update with everything the view shows. The document is rebuilt only when the text or the
    // words differ from the last ones; otherwise at most the previous and the current spoken word and,
    // when they changed, the matches are coloured again.
    void update(const QString& text, const QList<TimedWord>& words, std::optional<int> currentWordIndex,
        const QList<int>& searchMatchWordIndices, int currentMatchPosition);
    using QTextEdit::update;

    const QList<WordAlignment::Range>& cachedRanges() const { return m_cachedRanges; }
    std::optional<int> highlightedIndex() const { return m_highlightedIndex; }
    std::optional<int> lastScrolledIndex() const { return m_lastScrolledIndex; }
    const QSet<int>& yellowedWordIndices() const { return m_yellowed; }
    // The link of the word at a note offset, if a placed word covers it.
    QString linkAt(qsizetype noteOffset) const;
    // Handles a clicked link: a "brimvel" seek link calls seekRequested and is handled; anything else
    // is not ours.
    bool handleLink(const QString& href);
    // The word index whose range covers the note offset, or -1.
    int wordAt(qsizetype noteOffset) const;

Q_SIGNALS:
    void seekRequested(double seconds);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void applySearchHighlights();
    void applyHighlight(std::optional<int> w);
    void repaintColours();
    bool placed(int index) const;

    std::optional<QString> m_cachedText;
    std::optional<QList<TimedWord>> m_cachedWords;
    QList<WordAlignment::Range> m_cachedRanges;
    std::optional<int> m_highlightedIndex;
    std::optional<int> m_lastScrolledIndex;
    QList<int> m_searchMatchWordIndices;
    QSet<int> m_searchMatchSet;
    QHash<int, int> m_searchMatchPositionMap;
    int m_currentMatchPosition = -1;
    QSet<int> m_yellowed;
    // The placed words in text order, for the hit test: (location, word index).
    QList<std::pair<qsizetype, int>> m_byLocation;
    QPoint m_pressAt;
    bool m_pressed = false;
};
