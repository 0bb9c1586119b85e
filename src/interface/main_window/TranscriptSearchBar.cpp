/*
 * Draws the find bar and mirrors the search state of the main window. Typing and button clicks
 * call MainWindowState; its change signals run refresh, which writes the query, the counter, and
 * the buttons' visibility, symbols and enabled state back into the widgets. The bar computes no
 * matches itself, so what it displays is whatever the state reports at that moment.
 */
#include "interface/main_window/TranscriptSearchBar.h"

#include "common/IconRegistry.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/SymbolView.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// The button comes without an icon, which setSymbol supplies later. Refusing focus keeps the
// keyboard in the query field while the user steps through matches with the mouse.
QToolButton* symbolButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFixedSize(20, 20);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return b;
}

// The pixmap is rendered for the button's device pixel ratio, while the icon size stays in logical
// pixels. The colour is baked in, so a change of colour needs another call.
void setSymbol(QToolButton* b, const QString& name, int px, const QColor& colour)
{
    b->setIcon(QIcon(IconRegistry::pixmap(name, px, colour, b->devicePixelRatioF())));
    b->setIconSize(QSize(px, px));
}

} // namespace

// The state is held by reference and read on each refresh, so it must outlive the bar.
TranscriptSearchBar::TranscriptSearchBar(MainWindowState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_glass(new SymbolView(QStringLiteral("magnifyingglass"), 12, Palette::uiMidGray(), this))
    , m_field(new QLineEdit(this))
    , m_counter(new QLabel(this))
    , m_previous(symbolButton(this))
    , m_next(symbolButton(this))
    , m_close(symbolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(m_glass);
    row->addWidget(m_field, 1);
    row->addWidget(m_counter);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_close);

    m_field->setPlaceholderText(QCoreApplication::translate("Brimvel", "Поиск в стенограмме"));
    m_field->setFrame(false);
    // A dropped file goes to the window's import, as on every other field, never into the query.
    m_field->setAcceptDrops(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont f = m_field->font();
    f.setPixelSize(13);
    m_field->setFont(f);
    Kit::applyPalette(m_field);

    QFont mono = m_counter->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    mono.setWeight(QFont::Medium);
    m_counter->setFont(mono);
    m_counter->setTextFormat(Qt::PlainText);
    Kit::setPaletteColor(m_counter, QPalette::WindowText, Palette::uiMidGray());

    m_previous->setToolTip(QCoreApplication::translate("Brimvel", "Предыдущее совпадение (⇧⌘G)"));
    m_next->setToolTip(QCoreApplication::translate("Brimvel", "Следующее совпадение (⌘G)"));
    m_close->setToolTip(QCoreApplication::translate("Brimvel", "Закрыть поиск (Esc)"));

    // textEdited fires for the user's edits but not for setText, so the query that refresh writes
    // into the field is not sent back to the state.
    connect(
        m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setTranscriptSearchText(text); });
    connect(m_previous, &QToolButton::clicked, &m_state, &MainWindowState::findPrevious);
    connect(m_next, &QToolButton::clicked, &m_state, &MainWindowState::findNext);
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The state is closed first, then the field gives up the keyboard, so later key presses do
        // not go on into the query.
        m_state.closeSearchBar();
        m_field->clearFocus();
    });
    connect(&m_state, &MainWindowState::searchBarChanged, this, &TranscriptSearchBar::refresh);
    connect(&m_state, &MainWindowState::transcriptMatchesChanged, this, &TranscriptSearchBar::refresh);
    connect(&m_state, &MainWindowState::currentMatchChanged, this, &TranscriptSearchBar::refresh);
    connect(&m_state, &MainWindowState::focusSearchFieldRequested, this, [this] { m_field->setFocus(); });
    // The symbols are pixmaps drawn in the colours of the appearance they were made in.
    Kit::onAppearanceChange(this, [this] { refresh(); });
    // Gives the buttons their first symbols and hides the counter and the arrows if there is no
    // query yet.
    refresh();
}

void TranscriptSearchBar::refresh()
{
    const QString query = m_state.transcriptSearchText();
    // An edit travels to the state and returns here as the same text. Writing it again would move
    // the cursor to the end while the user types in the middle of the query.
    if (m_field->text() != query)
        m_field->setText(query);
    const qsizetype n = m_state.currentMatchCount();
    const bool hasQuery = !query.isEmpty();
    m_counter->setVisible(hasQuery);
    m_previous->setVisible(hasQuery);
    m_next->setVisible(hasQuery);
    if (n > 0) {
        // The counter is a localisable text with two "%lld" fields, filled in order.
        QString text = QCoreApplication::translate("Brimvel", "%lld/%lld");
        // The match position counts from zero, so position 2 of 7 matches reads "3/7". The 4 below
        // is the length of "%lld".
        const qsizetype first = text.indexOf(QLatin1String("%lld"));
        if (first >= 0)
            text.replace(first, 4, QString::number(m_state.currentMatchPosition() + 1));
        // The search starts over from the beginning: the first field is now digits, so the next
        // hit is the second one. A translation with fewer fields just shows fewer numbers, since a
        // missing field is skipped.
        const qsizetype second = text.indexOf(QLatin1String("%lld"));
        if (second >= 0)
            text.replace(second, 4, QString::number(n));
        m_counter->setText(text);
    } else {
        // Shown for a query without matches; with no query the counter is hidden anyway.
        m_counter->setText(QStringLiteral("0/0"));
    }
    setSymbol(m_close, QStringLiteral("xmark.circle.fill"), 14, Palette::uiMidGray().resolved());
    // The chevrons are grey exactly when the buttons are disabled below; both follow from n, so
    // change the two conditions together.
    const QColor chevron = (n > 0 ? Palette::uiInk() : Palette::uiMidGray()).resolved();
    setSymbol(m_previous, QStringLiteral("chevron.up"), 10, chevron);
    setSymbol(m_next, QStringLiteral("chevron.down"), 10, chevron);
    m_previous->setEnabled(n > 0);
    m_next->setEnabled(n > 0);
}

// Paints the rounded frame behind the children. The field and the buttons have transparent
// backgrounds in their style sheets, so it shows through them.
void TranscriptSearchBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Kit::drawFramedRect(p, QRectF(rect()), 8, Palette::uiCanvas().resolved(), Palette::uiHairline().resolved());
}
