#pragma once

#include "dictation/TimedWord.h"
#include "interface/main_window/SyncedTextView.h"

#include <QUuid>
#include <QWidget>

class AudioCapture;
class QLabel;
class QPushButton;
class UISeekSlider;

// A note with word timings: the player row (play/pause, elapsed time, seek slider, total time) above
// the synchronised text. It follows the engine's published playback state; its actions (the button,
// the slider, a click on a word) go to the engine for this note.
class SyncedPlayerView : public QWidget {
    Q_OBJECT
public:
    SyncedPlayerView(AudioCapture& engine, QWidget* parent = nullptr);

    void setNote(const QString& text, const QList<TimedWord>& words, double audioDuration, const QUuid& itemID);
    // The find matches as word indices and the current one (-1 when there is none).
    void setSearchMatches(const QList<int>& searchMatchWordIndices, int currentMatchPosition);

    bool isPlaying() const;
    double playhead() const;
    std::optional<int> currentWordIndex() const;

    SyncedTextView* textView() const { return m_text; }
    QPushButton* playButton() const { return m_play; }
    UISeekSlider* slider() const { return m_slider; }
    QString elapsedText() const;
    QString totalText() const;
    // The symbol the play button shows: "pause.fill" while this note plays, else "play.fill".
    QString playSymbol() const { return m_playSymbol; }

private:
    void refresh();

    AudioCapture& m_engine;
    QString m_noteText;
    QList<TimedWord> m_words;
    double m_audioDuration = 0;
    QUuid m_itemID;
    QList<int> m_matches;
    int m_currentMatchPosition = -1;
    QString m_playSymbol;

    QPushButton* m_play;
    QLabel* m_elapsed;
    UISeekSlider* m_slider;
    QLabel* m_total;
    SyncedTextView* m_text;
};
