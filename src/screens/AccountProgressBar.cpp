/*
 * Draws an endless back-and-forth bar and keeps its animation going no longer than needed. The
 * animation turns linear time into a share of the width and asks for a repaint, and paintEvent
 * draws that share. Both the caller's switch and the show and hide events end in sync(), which
 * alone starts and stops the motion.
 */
#include "screens/AccountProgressBar.h"

#include "interface/kit/Kit.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AccountProgressBar::AccountProgressBar(const DynamicColor& accent, QWidget* parent)
    : QWidget(parent)
    , m_accent(accent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One loop is there and back: the first half grows, the second shrinks, each eased in and out.
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setDuration(2200);
    m_motion.setLoopCount(-1);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // Folds the loop into two equal legs before easing, so growing and shrinking mirror each
        // other: t = 0.125 gives leg 0.25 and a fill of 0.125, and t = 0.875 gives the same. At t
        // = 1 the leg is back at 0, so the next loop joins without a jump.
        const double leg = t < 0.5 ? t * 2 : 2 - t * 2;
        m_fill = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(leg);
        update();
    });
}

void AccountProgressBar::setRunning(bool running)
{
    m_running = running;
    sync();
}

void AccountProgressBar::showEvent(QShowEvent*)
{
    sync();
}

void AccountProgressBar::hideEvent(QHideEvent*)
{
    sync();
}

void AccountProgressBar::sync()
{
    // Qt updates the visible state before it sends show and hide events, so isVisible() is already
    // right when they call this. Stopping leaves m_fill as it was, so the bar stands still at its
    // last width; a new start begins again from the narrow end.
    const bool move = m_running && isVisible();
    if (move && m_motion.state() != QAbstractAnimation::Running)
        m_motion.start();
    else if (!move && m_motion.state() == QAbstractAnimation::Running)
        m_motion.stop();
}

void AccountProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(track, r, r);
    // The clip keeps the bar inside the track's rounded ends, also when the track is narrower than
    // the 6 px minimum.
    p.setClipPath(clip);
    p.fillPath(clip, m_accent.resolved(0.12));
    const qreal w = std::max(6.0, track.width() * m_fill);
    const QRectF bar(track.left(), track.top(), w, track.height());
    // The gradient spans the bar and not the track, so the full colour stays at the bar's middle
    // at every width.
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, m_accent.resolved(0.35));
    gradient.setColorAt(0.5, m_accent.resolved());
    gradient.setColorAt(1, m_accent.resolved(0.6));
    QPainterPath capsule;
    capsule.addRoundedRect(bar, r, r);
    p.fillPath(capsule, gradient);
}
