/*
 * Lets the user choose one of several equal segments and glides a pill to the chosen one. Clicks
 * and setSelection both go through moveSelection, which signals a changed value; picked comes from
 * clicks alone. The pill is held as a start rectangle, a target index and a progress from 0 to 1,
 * and pillRect blends them on demand, so each repaint during the motion draws its present place.
 */
#include "interface/kit/UISegmented.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TextFit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kPadding = 3.0;
constexpr double kSpacing = 2.0;

// t is not clamped, so a progress beyond 1 carries the rectangle past b.
QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
        a.height() + (b.height() - a.height()) * t);
}
} // namespace

UISegmented::UISegmented(QWidget* parent)
    : QWidget(parent)
    , m_motion(MotionCurve::spring(0.3, 0.8), 1.0)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_motion, &MotionAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void UISegmented::setSegments(const QList<UISegment>& segments)
{
    m_segments = segments;
    m_pillTo = selectedIndex();
    // New segments place the pill without a glide: at progress 1 pillRect gives the target,
    // whatever the start was.
    m_motion.jumpTo(1.0);
    updateGeometry();
    update();
}

void UISegmented::setSelection(const QVariant& value)
{
    moveSelection(value);
}

int UISegmented::selectedIndex() const
{
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments[i].value == m_selection)
            return i;
    return -1;
}

QRectF UISegmented::segmentRect(int index) const
{
    const int n = int(m_segments.size());
    if (index < 0 || index >= n)
        return {};
    // Three segments in 200 px: 200 - 6 - 4 leaves 190, so each is 63.3 wide and the second starts
    // at 68.3.
    const double inner = width() - 2 * kPadding - kSpacing * (n - 1);
    const double w = inner / n;
    return QRectF(kPadding + index * (w + kSpacing), kPadding, w, height() - 2 * kPadding);
}

QRectF UISegmented::pillRect() const
{
    const QRectF target = segmentRect(m_pillTo);
    if (target.isEmpty())
        return {};
    // An empty start, as after a resize or when nothing was selected, puts the pill straight on
    // its target.
    if (m_pillFrom.isEmpty())
        return target;
    return lerp(m_pillFrom, target, m_motion.value());
}

void UISegmented::moveSelection(const QVariant& value)
{
    const bool changed = value != m_selection;
    m_selection = value;
    const int target = selectedIndex();
    if (target != m_pillTo) {
        // Taken before the target changes, so a new choice in mid-glide starts from where the pill
        // is drawn now.
        m_pillFrom = pillRect();
        m_pillTo = target;
        m_motion.jumpTo(0.0);
        m_motion.animateTo(1.0);
    }
    update();
    if (changed)
        Q_EMIT selectionChanged(value);
}

QSize UISegmented::sizeHint() const
{
    // Measured in the heavier weight of the selected segment, so the hint does not change with the
    // selection. Three segments with a widest text of 40 px give 6 + 3 * 56 + 4 = 178.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(bold);
    int widest = 0;
    for (const auto& s : m_segments)
        widest = std::max(widest, fm.horizontalAdvance(s.text));
    const int n = std::max<int>(1, int(m_segments.size()));
    return QSize(int(2 * kPadding + n * (widest + 16) + kSpacing * (n - 1)), int(fm.height() + 12 + 2 * kPadding));
}

QSize UISegmented::minimumSizeHint() const
{
    return QSize(int(2 * kPadding + m_segments.size() * 12), sizeHint().height());
}

int UISegmented::segmentAt(const QPointF& pos) const
{
    // Widened by half the gap and by the vertical padding, so a click between two segments still
    // hits one; on a shared edge the lower index wins.
    for (int i = 0; i < m_segments.size(); ++i)
        if (segmentRect(i).adjusted(-kSpacing / 2, -kPadding, kSpacing / 2, kPadding).contains(pos))
            return i;
    return -1;
}

void UISegmented::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
}

void UISegmented::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = segmentAt(event->position());
    // Press and release must hit the same segment, so sliding off it cancels the click.
    if (event->button() == Qt::LeftButton && index >= 0 && index == m_pressed) {
        // Copied, because a receiver of selectionChanged may replace the segments before picked is
        // sent.
        const QVariant value = m_segments[index].value;
        moveSelection(value);
        Q_EMIT picked(value);
    }
    m_pressed = -1;
}

void UISegmented::resizeEvent(QResizeEvent* event)
{
    // Sizes change with the layout: no glide from a frame measured at the old size.
    m_pillFrom = QRectF();
    QWidget::resizeEvent(event);
}

void UISegmented::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(outer, outer.height() / 2, outer.height() / 2);
    p.fillPath(capsule, Palette::uiCanvas().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(capsule);

    const QRectF pill = pillRect();
    if (!pill.isEmpty()) {
        p.setPen(Qt::NoPen);
        for (int i = 2; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, int(255 * 0.06 / 2)));
            p.drawRoundedRect(pill.translated(0, 1).adjusted(-i, -i, i, i), 12 + i, 12 + i);
        }
        p.setBrush(Palette::uiPaper().resolved());
        p.drawRoundedRect(pill, 12, 12);
    }

    // Weight and colour follow the selection at once, while the pill may still be gliding.
    const int selected = selectedIndex();
    for (int i = 0; i < m_segments.size(); ++i) {
        QFont f = font();
        f.setWeight(i == selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(f);
        p.setPen(i == selected ? Palette::uiInk().resolved() : Palette::uiMidGray().resolved());
        const QRectF r = segmentRect(i);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
            TextFit::elided(this, QFontMetricsF(f), m_segments[i].text, r.width(), i));
    }
}
