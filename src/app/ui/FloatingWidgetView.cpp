/*
 * Paints the capsule's dark pill and shows the child content that matches the phase in the shared
 * OverlayPanelState, or nothing while idle. Each phase change runs applyPhase(), which places the
 * children, switches their visibility, hands over the progress or message, then emits
 * capsuleRectChanged() and asks for a repaint. Placement and painting both take the pill from
 * capsuleRect(), so background and content stay aligned.
 */
#include "app/ui/FloatingWidgetView.h"

#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelState.h"
#include "app/ui/ProcessingOverlayContent.h"
#include "app/ui/RecordingOverlayContent.h"
#include "app/ui/SuccessCheckView.h"
#include "app/ui/WarningOverlayContent.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPanelWidth = OverlayPanelManager::kWidth;
constexpr int kPanelHeight = OverlayPanelManager::kHeight;
constexpr int kInset = 14;
} // namespace

FloatingWidgetView::FloatingWidgetView(OverlayPanelState* state, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_recording(new RecordingOverlayContent(state, this))
    , m_processing(new ProcessingOverlayContent(reduceMotion, this))
    , m_warning(new WarningOverlayContent(this))
    , m_success(new SuccessCheckView(this))
{
    setFixedSize(kPanelWidth, kPanelHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(state, &OverlayPanelState::phaseChanged, this, &FloatingWidgetView::applyPhase);
    // The state may already be in some phase when the view is made, and no signal would report
    // that.
    applyPhase();
}

QRect FloatingWidgetView::capsuleRect() const
{
    const bool recording = m_state->phase().kind == OverlayPhase::Kind::Recording;
    const QSize size = recording ? QSize(158, 32) : QSize(kPanelWidth, kPanelHeight);
    // Centred across and resting on the bottom edge: while recording, x = (240 - 158) / 2 = 41 and
    // y = 40 - 32 = 8.
    return QRect((kPanelWidth - size.width()) / 2, kPanelHeight - size.height(), size.width(), size.height());
}

void FloatingWidgetView::applyPhase()
{
    const OverlayPhase& phase = m_state->phase();
    const QRect capsule = capsuleRect();
    // Keeps the content clear of the rounded ends: 212 pixels wide in the full pill, 130 while
    // recording.
    const QRect content = capsule.adjusted(kInset, 0, -kInset, 0);
    for (QWidget* w : { static_cast<QWidget*>(m_recording), static_cast<QWidget*>(m_processing),
             static_cast<QWidget*>(m_warning), static_cast<QWidget*>(m_success) })
        w->setGeometry(content);

    m_recording->setVisible(phase.kind == OverlayPhase::Kind::Recording);
    m_processing->setVisible(phase.kind == OverlayPhase::Kind::Processing);
    m_warning->setVisible(phase.kind == OverlayPhase::Kind::Warning);
    m_success->setVisible(phase.kind == OverlayPhase::Kind::Success);
    if (phase.kind == OverlayPhase::Kind::Processing)
        m_processing->setProgress(phase.progress);
    if (phase.kind == OverlayPhase::Kind::Warning)
        m_warning->setMessage(phase.message);
    // The spring plays each time the phase becomes success, not on every repaint.
    if (phase.kind == OverlayPhase::Kind::Success && m_lastKind != int(OverlayPhase::Kind::Success))
        m_success->replay();
    // Stored only after the comparison above; set earlier, every success would look like a repeat
    // and the check would not replay.
    m_lastKind = int(phase.kind);
    // Sent on every phase change, even when the rectangle stays the same; OverlayPanelWindow
    // renews its mask on it.
    Q_EMIT capsuleRectChanged();
    update();
}

void FloatingWidgetView::paintEvent(QPaintEvent*)
{
    if (m_state->phase().kind == OverlayPhase::Kind::Idle)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the whole width of the 1-pixel outline inside the rectangle, so
    // the widget's edge does not cut it.
    const QRectF r = QRectF(capsuleRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    // Adding 0.5 before the cut to int rounds to the nearest step: 214.2 becomes 214.
    p.setBrush(QColor(0, 0, 0, int(0.84 * 255 + 0.5)));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, int(0.22 * 255 + 0.5)), 1));
    p.drawRoundedRect(r, radius, radius);
}
