/*
 * Shows one provider preset as a clickable card whose look follows two flags, selected and
 * connected. The constructor builds the child widgets once; after that setState() stores the flags
 * and restyle() pushes them into the icon, badge, labels and trailing symbols. The icon and badge
 * hold their own copy of the selected flag and read it when they paint, so restyle() has to write
 * it before asking for a repaint. Selecting turns the card from a faint accent tint with ink text
 * into a solid ink card with paper-coloured content.
 */
#include "screens/ProxyCard.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const DynamicColor& accent()
{
    return Palette::uiSuccess();
}

// The cloud symbol on its tinted circle.
class CloudIcon : public QWidget {
public:
    // Written by ProxyCard::restyle(). A plain field repaints nothing by itself, so each write
    // needs an update() after it.
    bool selected = false;
    CloudIcon()
    {
        setFixedSize(38, 38);
        // Lets the press through to the card underneath, which is the actual button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? Palette::uiPaper().resolved(0.18) : accent().resolved(0.14));
        p.drawEllipse(QRectF(rect()));
        Kit::drawSymbol(p, QRectF(rect()), QStringLiteral("icloud.fill"), 16,
            selected ? Palette::uiPaper().resolved() : accent().resolved());
    }
};

// The "Облако" badge.
class CloudBadge : public QWidget {
public:
    bool selected = false;
    CloudBadge()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is measured once from the translated text, with the same font paintEvent()
        // uses: 8 px of room on the left and right, 3 px above and below. Change the font in both
        // places or the text no longer fits.
        const QFontMetrics fm(Kit::font(9, QFont::Bold));
        setFixedSize(fm.horizontalAdvance(text()) + 16, fm.height() + 6);
    }
    static QString text() { return QCoreApplication::translate("Brimvel", "Облако"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(shape, selected ? Palette::uiPaper().resolved(0.15) : accent().resolved(0.14));
        p.setFont(Kit::font(9, QFont::Bold));
        p.setPen(selected ? Palette::uiPaper().resolved() : accent().resolved());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

ProxyCard::ProxyCard(const AIProviderPreset& preset, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
{
    Kit::ensureRepaintOnAppearanceChange();
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 14, 14, 14);
    h->setSpacing(12);
    m_icon = new CloudIcon;
    h->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QWidget;
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* tv = new QVBoxLayout(texts);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(3);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    // The preset's name serves as the translation key; when the tables have no entry, translate()
    // returns the key, so the name appears as written.
    m_name = new PlainLabel(QCoreApplication::translate("Brimvel", preset.name.toUtf8().constData()));
    m_name->setPixelSize(13, QFont::DemiBold);
    m_name->setMaximumLines(1);
    nameRow->addWidget(m_name, 0, Qt::AlignVCenter);
    m_badge = new CloudBadge;
    nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    tv->addLayout(nameRow);
    m_hint = new PlainLabel(QCoreApplication::translate("Brimvel", preset.hint.toUtf8().constData()));
    m_hint->setPixelSize(11);
    tv->addWidget(m_hint);
    h->addWidget(texts, 1, Qt::AlignVCenter);

    m_trailing = new SymbolView(QStringLiteral("lock.fill"), 11, Palette::uiMidGray());
    m_trailing->setFixedSize(16, 16);
    h->addWidget(m_trailing, 0, Qt::AlignVCenter);
    m_check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 16, Palette::uiPaper());
    m_check->setFixedSize(16, 16);
    h->addWidget(m_check, 0, Qt::AlignVCenter);
    // The text sits in child labels and the button's own text stays empty, so a screen reader
    // needs the name set here.
    setAccessibleName(m_name->text());
    TactileButtonStyle::apply(this);
    // Runs last because it dereferences all the children, and because both trailing symbols share
    // the layout until it hides one of them.
    restyle();
}

void ProxyCard::setState(bool selected, bool connected)
{
    m_selected = selected;
    m_connected = connected;
    restyle();
}

QString ProxyCard::trailingSymbol() const
{
    // The missing connection outranks the selection: selected but not connected still gives the
    // lock, on the dark selected card.
    if (!m_connected)
        return QStringLiteral("lock.fill");
    return m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("chevron.right");
}

void ProxyCard::restyle()
{
    // The cast holds only while the constructor creates m_icon as a CloudIcon and m_badge as a
    // CloudBadge.
    static_cast<CloudIcon*>(m_icon)->selected = m_selected;
    static_cast<CloudBadge*>(m_badge)->selected = m_selected;
    m_name->setColor(m_selected ? Palette::uiPaper() : Palette::uiInk());
    if (m_selected) {
        // Fades the light and the dark variant separately to 72%, so the hint stays a dynamic
        // colour instead of being fixed to the current appearance.
        QColor light = Palette::uiPaper().light();
        QColor dark = Palette::uiPaper().dark();
        light.setAlphaF(0.72);
        dark.setAlphaF(0.72);
        m_hint->setColor(DynamicColor(light, dark));
    } else {
        m_hint->setColor(Palette::uiMidGray());
    }
    const QString symbol = trailingSymbol();
    // The check mark has its own view with its own size and colour, so exactly one of m_trailing
    // and m_check is visible.
    const bool check = symbol == u"checkmark.circle.fill";
    m_trailing->setName(symbol);
    m_trailing->setVisible(!check);
    m_check->setVisible(check);
    m_icon->update();
    m_badge->update();
    update();
}

void ProxyCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Kit::drawFramedRect(p, QRectF(rect()), 14, m_selected ? Palette::uiInk().resolved() : accent().resolved(0.06),
        m_selected ? Palette::uiInk().resolved() : accent().resolved(0.28));
}
