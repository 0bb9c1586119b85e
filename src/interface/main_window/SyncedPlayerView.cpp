/*
 * Builds the player row and the synchronised text under it, and keeps both in step with the audio
 * engine. User actions go to the engine together with this note's id; the engine's change signals
 * come back and run refresh, which recomputes the display from the engine and the stored note.
 * Playback state counts only while the engine's playing item is this note, so while another note
 * plays the row shows the play symbol and a zero playhead.
 */
#include "interface/main_window/SyncedPlayerView.h"

#include "common/IconRegistry.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/UISeekSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The engine is held by reference and used by the slots and getters, so it must outlive the view.
SyncedPlayerView::SyncedPlayerView(AudioCapture& engine, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_play(new QPushButton(this))
    , m_elapsed(new QLabel(this))
    , m_slider(new UISeekSlider(this))
    , m_total(new QLabel(this))
    , m_text(new SyncedTextView(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    column->addLayout(row);
    column->addWidget(m_text, 1);

    m_play->setFixedSize(26, 26);
    m_play->setFocusPolicy(Qt::NoFocus);
    m_play->setCursor(Qt::PointingHandCursor);
    // The bordered prominent style tinted blue: a filled rounded square with a white symbol.
    m_play->setStyleSheet(QStringLiteral("QPushButton { background: #0A84FF; border: none; border-radius: 6px; }"
                                         "QPushButton:pressed { background: #0066D6; }"));
    QFont mono = font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    mono.setWeight(QFont::Medium);
    for (QLabel* l : { m_elapsed, m_total }) {
        l->setTextFormat(Qt::PlainText);
        l->setFont(mono);
        Kit::setPaletteColor(l, QPalette::WindowText, Palette::uiMidGray());
    }
    row->addWidget(m_play);
    row->addWidget(m_elapsed);
    row->addWidget(m_slider, 1);
    row->addWidget(m_total);

    // These lambdas read m_itemID when they run, not when they are connected, so setNote can
    // switch notes without connecting again.
    connect(m_play, &QPushButton::clicked, this, [this] { m_engine.toggleSyncedPlayback(m_itemID); });
    connect(m_slider, &UISeekSlider::sliderMoved, this, [this](double v) { m_engine.seekSynced(v, m_itemID); });
    connect(m_text, &SyncedTextView::seekRequested, this, [this](double t) { m_engine.seekSynced(t, m_itemID); });
    connect(&m_engine, &AudioCapture::playheadTimeChanged, this, &SyncedPlayerView::refresh);
    connect(&m_engine, &AudioCapture::isPlayerPlayingChanged, this, &SyncedPlayerView::refresh);
    connect(&m_engine, &AudioCapture::playingItemIdChanged, this, &SyncedPlayerView::refresh);
    // m_playSymbol is still empty here, so this first call sets the button's icon.
    refresh();
}

void SyncedPlayerView::setNote(
    const QString& text, const QList<TimedWord>& words, double audioDuration, const QUuid& itemID)
{
    m_noteText = text;
    m_words = words;
    m_audioDuration = audioDuration;
    m_itemID = itemID;
    refresh();
}

void SyncedPlayerView::setSearchMatches(const QList<int>& indices, int currentMatchPosition)
{
    m_matches = indices;
    m_currentMatchPosition = currentMatchPosition;
    refresh();
}

bool SyncedPlayerView::isPlaying() const
{
    return m_engine.playingItemId() == m_itemID && m_engine.isPlayerPlaying();
}

double SyncedPlayerView::playhead() const
{
    return m_engine.playingItemId() == m_itemID ? m_engine.playheadTime() : 0.0;
}

std::optional<int> SyncedPlayerView::currentWordIndex() const
{
    if (m_engine.playingItemId() != m_itemID || m_words.isEmpty())
        return std::nullopt;
    return WordAlignment::currentWordIndex(m_words, m_engine.playheadTime());
}

QString SyncedPlayerView::elapsedText() const
{
    return m_elapsed->text();
}

QString SyncedPlayerView::totalText() const
{
    return m_total->text();
}

void SyncedPlayerView::refresh()
{
    const QString symbol = isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    // refresh runs on each playhead change; the comparison avoids drawing the same pixmap again
    // while the symbol stays the same.
    if (symbol != m_playSymbol) {
        m_playSymbol = symbol;
        m_play->setIcon(QIcon(IconRegistry::pixmap(symbol, 12, Qt::white, devicePixelRatioF())));
        m_play->setIconSize(QSize(12, 12));
    }
    m_elapsed->setText(WordAlignment::formatTime(playhead()));
    m_total->setText(WordAlignment::formatTime(m_audioDuration));
    // The floor keeps the range from being empty when the duration is unknown: 0 gives 0 to 0.01,
    // while 83.5 gives 0 to 83.5.
    m_slider->setRange(0, std::max(m_audioDuration, 0.01));
    m_slider->setValue(playhead());
    // Passing everything each time is affordable because the text view compares it with its cached
    // copy and rebuilds the document only for a new text or new words.
    m_text->update(m_noteText, m_words, currentWordIndex(), m_matches, m_currentMatchPosition);
}
