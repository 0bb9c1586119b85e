/*
 * Shows the current choice as a pill and lets the user change it from a popup list. Options and
 * selection are stored apart and matched by value whenever the text is needed, so they can be set
 * in either order. The setters store their state, refresh the geometry and repaint. A click hands
 * the opener a function that builds the rows from the picker's state, and a tapped row goes back
 * through setSelection, the same path the program uses.
 */
#include "interface/kit/UIDropdownPicker.h"

#include "common/Palette.h"
#include "interface/kit/DropdownOpener.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/TextFit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr int kChevron = 8;
constexpr int kSpacing = 6;
constexpr int kInsetX = 12;
} // namespace

UIDropdownPicker::UIDropdownPicker(QWidget* parent)
    : QAbstractButton(parent)
    , m_opener(new DropdownOpener(this))
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(13, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setEnabled(false);
    // A click leaves the keyboard focus where it was; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    TactileButtonStyle::apply(this);
    connect(this, &QAbstractButton::clicked, this, &UIDropdownPicker::onClicked);
}

void UIDropdownPicker::setOptions(const QList<UIDropdownOption>& options)
{
    // The selection is kept even if no new option carries its value; the pill then shows no text
    // until one matches.
    m_options = options;
    setEnabled(!m_options.isEmpty());
    applyWidth();
    update();
}

void UIDropdownPicker::setSelection(const QVariant& value)
{
    // Compared before the member is overwritten; the signal goes out last, so its receivers read
    // the new selection.
    const bool changed = value != m_selection;
    m_selection = value;
    applyWidth();
    update();
    if (changed)
        Q_EMIT selectionChanged(value);
}

void UIDropdownPicker::setTriggerWidth(std::optional<int> width)
{
    m_width = width;
    // setFixedWidth pins both the minimum and the maximum, so both are released before a layout
    // can size the pill again.
    if (!width)
        setMinimumWidth(0), setMaximumWidth(QWIDGETSIZE_MAX);
    applyWidth();
    // Run again because setFullWidth leaves the size policy alone while a fixed width is set.
    setFullWidth(m_fullWidth);
}

void UIDropdownPicker::applyWidth()
{
    // A fixed width is what the trigger takes unless its text needs more: a wider font or a longer
    // translation widens the pill rather than cutting the choice.
    if (m_width)
        setFixedWidth(std::max(*m_width, idealWidth()));
    updateGeometry();
}

void UIDropdownPicker::setFullWidth(bool on)
{
    m_fullWidth = on;
    if (!m_width)
        setSizePolicy(on ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

std::optional<UIDropdownOption> UIDropdownPicker::selected() const
{
    for (const auto& option : m_options)
        if (option.value == m_selection)
            return option;
    return std::nullopt;
}

QString UIDropdownPicker::selectedText() const
{
    const auto option = selected();
    return option ? option->text : QString();
}

bool UIDropdownPicker::isOpen() const
{
    return m_opener->isOpen();
}

bool UIDropdownPicker::isSuppressingOpen() const
{
    return m_opener->isSuppressingOpen();
}

// A text 50 px wide needs 12 + 50 + 6 + 8 + 12 = 88 px, which wins over a trigger width of 80.
// paintEvent takes the same parts off again and is left with 50 px for the text.
int UIDropdownPicker::idealWidth() const
{
    // Measured in fractions and rounded up: a rounded-down width would cut the text it was taken from.
    return kInsetX + TextFit::widthFor(QFontMetricsF(font()), selectedText()) + kSpacing + kChevron + kInsetX;
}

QSize UIDropdownPicker::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(m_width ? std::max(*m_width, idealWidth()) : idealWidth(), fm.height() + 16);
}

QSize UIDropdownPicker::minimumSizeHint() const
{
    // Only a stretching pill may shrink below its text, down to 38 px for insets, gap and chevron;
    // the text is then elided.
    if (m_width || !m_fullWidth)
        return sizeHint();
    const QFontMetrics fm(font());
    return QSize(kInsetX * 2 + kSpacing + kChevron, fm.height() + 16);
}

void UIDropdownPicker::onClicked()
{
    // The rows and their taps may outlive this button, so they hold a guarded pointer and check it
    // before use.
    QPointer<UIDropdownPicker> self(this);
    m_opener->toggle(m_minWidth, [self]() {
        QList<DropdownRow> rows;
        if (!self)
            return rows;
        for (const auto& option : self->m_options) {
            DropdownRow row;
            row.text = option.text;
            row.icon = option.icon;
            row.isSelected = option.value == self->m_selection;
            const QVariant value = option.value;
            // The selection is written first, so a receiver of picked already reads the new value;
            // selectionChanged, if due, comes before picked.
            row.onTap = [self, value] {
                if (self) {
                    self->setSelection(value);
                    Q_EMIT self->picked(value);
                }
                DropdownPresenter::shared().close();
            };
            rows << row;
        }
        return rows;
    });
}

void UIDropdownPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min({ 18.0, r.height() / 2, r.width() / 2 });
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, Palette::uiPaper().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);

    const int chevronLeft = width() - kInsetX - kChevron;
    const int textWidth = std::max(0, chevronLeft - kSpacing - kInsetX);
    p.setFont(font());
    p.setPen(Palette::uiInk().resolved());
    p.drawText(QRect(kInsetX, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        TextFit::elided(this, QFontMetricsF(font()), selectedText(), textWidth));
    Kit::drawSymbol(p, QRectF(chevronLeft, 0, kChevron, height()), QStringLiteral("chevron.down"), kChevron,
        Palette::uiMidGray().resolved());
}
