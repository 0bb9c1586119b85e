#pragma once

#include "interface/main_window/FeedbackPillButton.h"

class AudioCapture;

// "Скопировать": puts the text on the clipboard, plays the copy sound when sounds are on, and shows
// "Готово!" in green for 2 s after each click (an earlier click's reset is not cancelled).
class CopyFeedbackButton : public FeedbackPillButton {
    Q_OBJECT
public:
    CopyFeedbackButton(AudioCapture& engine, const QString& textToCopy, QWidget* parent = nullptr);

    void setTextToCopy(const QString& text) { m_textToCopy = text; }
    bool isCopied() const { return isDone(); }

private:
    void copy();
    void setCopied(bool copied);

    AudioCapture& m_engine;
    QString m_textToCopy;
};
