/*
 * A click puts the stored text on the clipboard, plays the sound if sounds are on, and switches
 * the pill to its done look until a timer switches it back through the same setCopied.
 */
#include "interface/main_window/CopyFeedbackButton.h"

#include "app/LuxurySoundSynth.h"
#include "dictation/AudioCapture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

CopyFeedbackButton::CopyFeedbackButton(AudioCapture& engine, const QString& textToCopy, QWidget* parent)
    : FeedbackPillButton(parent)
    , m_engine(engine)
    , m_textToCopy(textToCopy)
{
    setCopied(false);
    connect(this, &QAbstractButton::clicked, this, &CopyFeedbackButton::copy);
}

void CopyFeedbackButton::setCopied(bool copied)
{
    setLook(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
        copied ? QCoreApplication::translate("Brimvel", "Готово!")
               : QCoreApplication::translate("Brimvel", "Скопировать"),
        copied);
}

void CopyFeedbackButton::copy()
{
    // Replaces whatever the clipboard held with the plain text alone.
    auto* mime = new QMimeData;
    mime->setText(m_textToCopy);
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    if (m_engine.soundEnabled())
        LuxurySoundSynth::shared().playExclusive(LuxurySoundSynth::Sound::Copy);
    setCopied(true);
    // The button is the timer's context, so the reset is dropped if the button is destroyed within
    // the two seconds.
    QTimer::singleShot(2000, this, [this] { setCopied(false); });
}
