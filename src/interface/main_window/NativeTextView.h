#pragma once

#include "common/TextFolding.h"
#include "interface/main_window/TranscriptTextView.h"

// The transcript of a note without timings: the plain text with the find matches coloured and the
// current match scrolled into view.
class NativeTextView : public TranscriptTextView {
    Q_OBJECT
public:
    explicit NativeTextView(QWidget* parent = nullptr);

    // Replaces the text only when it differs from what is shown; colours the matches (ranges of the
    // note's text) again only when they or the current one changed. Ranges that no longer lie within
    // the text (left from an earlier text until the matches are computed again) are skipped.
    void update(const QString& text, const QList<WordAlignment::Range>& searchRanges, int currentMatchPosition);
    // The same with the find's ranges as the main window keeps them.
    void update(const QString& text, const QList<TextFolding::Range>& searchRanges, int currentMatchPosition);
    using QTextEdit::update;

    const QList<WordAlignment::Range>& appliedSearchRanges() const { return m_applied; }

private:
    // Colours the last matches, in the colours of the current appearance.
    void applyColours();

    QList<WordAlignment::Range> m_applied;
    QList<WordAlignment::Range> m_lastSearchRanges;
    int m_lastMatchPosition = -1;
    bool m_hasText = false;
};
