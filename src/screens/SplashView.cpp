/*
 * Plays a timed launch sequence by moving a set of named numbers and painting the whole picture
 * from them on each frame. The constructor registers the numbers with their start values, the
 * first show event starts the timeline and the drifting glows, and the timeline's steps send the
 * numbers to new targets. Painting only reads them, by the same names, so a name has to match in
 * all three places. A 16 ms timer drives the repaints until the last step stops it and emits the
 * finishing signal.
 */
#include "screens/SplashView.h"

#include "common/MotionAnimation.h"
#include "common/MotionTimeline.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The opacity multiplies the alpha the colour already has: an opaque colour with 0.18 ends at
// alpha 0.18, a half-transparent one at 0.09.
QColor hex(const char* text, double opacity = 1.0)
{
    QColor c = DynamicColor::hex(QString::fromLatin1(text)).resolved();
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

MotionCurve easeOut(double s)
{
    return MotionCurve::easeOut(s);
}
MotionCurve easeInOut(double s)
{
    return MotionCurve::easeInOut(s);
}
MotionCurve spring(double response, double damping)
{
    return MotionCurve::spring(response, damping);
}

} // namespace

SplashView::SplashView(std::function<void()> playChime, QWidget* parent)
    : QWidget(parent)
    , m_playChime(std::move(playChime))
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("splash"));
    // Each name used by animate() or the glow swings must be registered here first, because both
    // use the looked-up pointer without a check. The numbers are the look of the very first frame.
    anim(QStringLiteral("centerDotSize"), 16);
    anim(QStringLiteral("satelliteDistance"), 0);
    anim(QStringLiteral("satelliteRotation"), 0);
    anim(QStringLiteral("dotRotation"), 0);
    // Degrees of tilt: the name is drawn at cos 60° = 0.5 of its height until the step at 1.0 s
    // sends this to 0.
    anim(QStringLiteral("perspective3D"), 60);
    anim(QStringLiteral("shockwaveScale1"), 0.5);
    anim(QStringLiteral("shockwaveScale2"), 0.5);
    anim(QStringLiteral("shockwaveOpacity"), 0);
    anim(QStringLiteral("haloScale"), 0.01);
    anim(QStringLiteral("haloOpacity"), 0);
    anim(QStringLiteral("haloBlur"), 0);
    anim(QStringLiteral("logoOpacity"), 0);
    anim(QStringLiteral("subtitleOpacity"), 0);
    anim(QStringLiteral("splashScale"), 1);
    anim(QStringLiteral("splashBlur"), 0);
    anim(QStringLiteral("aurora1X"), 100);
    anim(QStringLiteral("aurora1Y"), -100);
    anim(QStringLiteral("aurora2X"), -100);
    anim(QStringLiteral("aurora2Y"), 100);
    anim(QStringLiteral("auroraOpacity"), 0);
    // The halo ring turns with the clock: one repaint per display frame while the splash is shown.
    m_frame.setInterval(16);
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(&m_frame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

SplashView::~SplashView() = default;

// The animation is a child of the splash and is deleted with it. The 0.1 s linear curve only fills
// the constructor's argument, as animate() and the glow swings set their own curve before they run
// it.
MotionAnimation* SplashView::anim(const QString& name, double start)
{
    auto* a = new MotionAnimation(MotionCurve::linear(0.1), start, this);
    m_values.insert(name, a);
    return a;
}

// The curve is set before the run begins, so that the run to the new target uses it. A later step
// may call this for a value that is still moving, as the halo does at 1.2 s.
void SplashView::animate(const QString& name, double target, const MotionCurve& curve)
{
    MotionAnimation* a = m_values.value(name);
    a->setCurve(curve);
    a->animateTo(target);
}

double SplashView::value(const QString& name) const
{
    // The phase is a plain number that jumps from 0 to 2, not an animation, so it is answered
    // before the lookup. An unknown name gives 0.
    if (name == QLatin1String("phase"))
        return m_phase;
    const MotionAnimation* a = m_values.value(name);
    return a ? a->value() : 0.0;
}

void SplashView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_frame.start();
    // A valid clock marks that the splash has been shown before, so hiding and showing it again
    // restarts the repaints but not the sequence or the chime.
    if (m_clock.isValid())
        return;
    m_clock.start();
    runMasterSequence();
    startAuroraBreathing();
}

void SplashView::startAuroraBreathing()
{
    animate(QStringLiteral("auroraOpacity"), 1, MotionCurve::easeIn(1.2));
    const MotionCurve drift = MotionCurve::easeInOut(5.5);
    // Each "from" equals the start value set in the constructor, so the glows do not jump when the
    // swing begins: aurora1X is 100 in both places. The two glows move in mirrored directions.
    const struct {
        const char* name;
        double from, to;
    } swings[]
        = { { "aurora1X", 100, -80 }, { "aurora1Y", -100, 100 }, { "aurora2X", -100, 80 }, { "aurora2Y", 100, -100 } };
    for (const auto& s : swings) {
        MotionAnimation* a = m_values.value(QString::fromLatin1(s.name));
        a->setCurve(drift);
        a->repeatForever(s.from, s.to, true);
    }
}

void SplashView::runMasterSequence()
{
    // All the steps are set now, each at its own moment from this one, on the animation clock.
    auto* timeline = new MotionTimeline(this);
    timeline->at(100, [this] {
        // The function may be empty, and calling an empty std::function throws.
        if (m_playChime)
            m_playChime();
        // The scales multiply a radius of 40 in paintEvent, so the outer ring grows from 20 to 140
        // and the inner one from 20 to 100.
        animate(QStringLiteral("shockwaveScale1"), 3.5, easeOut(1.0));
        animate(QStringLiteral("shockwaveScale2"), 2.5, easeOut(1.0));
        animate(QStringLiteral("shockwaveOpacity"), 1, easeOut(1.0));
        animate(QStringLiteral("centerDotSize"), 8, spring(0.5, 0.5));
        animate(QStringLiteral("satelliteDistance"), 55, spring(0.5, 0.5));
        // 270 is a multiple of 90, so the four dots come to rest on an upright cross.
        animate(QStringLiteral("satelliteRotation"), 270, easeOut(0.8));
    });
    timeline->at(600, [this] {
        const auto s = spring(0.35, 0.7);
        // The dots fall back into the centre while the middle one swells, so that little but a
        // single dot is left when the tile replaces them 400 ms later.
        animate(QStringLiteral("satelliteDistance"), 0, s);
        animate(QStringLiteral("centerDotSize"), 24, s);
        animate(QStringLiteral("shockwaveOpacity"), 0, s);
    });
    timeline->at(1000, [this] {
        const auto s = spring(0.55, 0.65);
        // This switches paintEvent from the rings and dots to the tile in one frame, with no
        // cross-fade.
        m_phase = 2;
        animate(QStringLiteral("dotRotation"), 360, s);
        animate(QStringLiteral("logoOpacity"), 1, s);
        animate(QStringLiteral("perspective3D"), 0, s);
        animate(QStringLiteral("haloScale"), 1.3, s);
        animate(QStringLiteral("haloOpacity"), 1, s);
        animate(QStringLiteral("haloBlur"), 15, s);
        update();
    });
    timeline->at(1200, [this] {
        const auto settle = spring(0.8, 0.5);
        // The halo is pulled back from its larger target only 200 ms after it was set, which makes
        // it swell and then settle at its normal size.
        animate(QStringLiteral("haloScale"), 1, settle);
        animate(QStringLiteral("haloBlur"), 10, settle);
    });
    timeline->at(1800, [this] { animate(QStringLiteral("subtitleOpacity"), 1, easeOut(0.5)); });
    timeline->at(3100, [this] {
        // The 0.5 s of this curve ends at 3.6 s, just when the next step reports the end. A blur
        // of 12 is painted as 12 / 24 = 0.5, so the content fades to half strength.
        const auto c = easeInOut(0.5);
        animate(QStringLiteral("splashScale"), 1.12, c);
        animate(QStringLiteral("splashBlur"), 12, c);
        animate(QStringLiteral("auroraOpacity"), 0, c);
        animate(QStringLiteral("haloOpacity"), 0, c);
    });
    timeline->at(3600, [this] {
        if (m_finished)
            return;
        // Set before the signal, so that a slot asking isFinished() already gets true.
        m_finished = true;
        m_frame.stop();
        Q_EMIT finished();
    });
    // The timeline frees itself once it has run; if the splash goes first, its parent link frees
    // it.
    timeline->start(QAbstractAnimation::DeleteWhenStopped);
}

// Paints back to front: canvas, glows, halo, then dots or tile, then the texts. The glows are
// drawn before the zoom is applied, so the closing zoom leaves them in place.
void SplashView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Palette::uiCanvas().resolved());
    // QRectF gives the exact middle, 50.5 for a width of 101, where QRect would round to a whole
    // pixel.
    const QPointF c = QRectF(rect()).center();
    auto v = [this](const char* n) { return value(QString::fromLatin1(n)); };

    // Glows: soft discs, drawn as radial fades in place of a blur.
    p.save();
    p.setOpacity(v("auroraOpacity"));
    auto glow = [&p](QPointF centre, double radius, QColor colour) {
        QRadialGradient g(centre, radius);
        g.setColorAt(0, colour);
        // Only the alpha runs out to 0, so the glow keeps its own hue up to the rim.
        QColor clear = colour;
        clear.setAlpha(0);
        g.setColorAt(1, clear);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(centre, radius, radius);
    };
    glow(c + QPointF(v("aurora1X"), v("aurora1Y")), 210 + 90, hex("#10B981", 0.18));
    glow(c + QPointF(v("aurora2X"), v("aurora2Y")), 260 + 120, hex("#C084FC", 0.15));
    p.restore();

    // The centre content: the emblem (120 high), 32 below it the texts.
    const QFont titleFont = [] {
        QFont f = Kit::font(42, QFont::ExtraLight);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 14);
        return f;
    }();
    const QFont sub1 = [] {
        QFont f = Kit::font(13, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return f;
    }();
    QFont sub2 = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    sub2.setPixelSize(10);
    sub2.setWeight(QFont::Black);
    sub2.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // The text heights are measured, so the block stays centred whatever font the system supplies.
    const int titleH = QFontMetrics(titleFont).height();
    const int sub1H = QFontMetrics(sub1).height();
    const int sub2H = QFontMetrics(sub2).height();
    // With text heights of 50, 16 and 12 the total is 250. For a centre at y = 300 the block then
    // starts at 175, the emblem's middle is at 235, the name starts at 327 and the subtitles at
    // 391 and 413.
    const double total = 120 + 32 + titleH + 14 + sub1H + 6 + sub2H;
    const double top = c.y() - total / 2;

    p.save();
    // Moving the origin to the centre and back makes the zoom grow from the middle; without it the
    // content would slide away from the top left corner. At 1.12 a point 100 px from the centre
    // lands at 112.
    p.translate(c);
    const double scale = v("splashScale");
    p.scale(scale, scale);
    p.translate(-c);
    // A blur of the whole picture is drawn as a fade of the same strength.
    p.setOpacity(1.0 - qBound(0.0, v("splashBlur") / 24.0, 0.5));
    const QPointF emblem(c.x(), top + 60);

    // Halo ring: an angular gradient that turns once every 3 s, pulsing in size.
    {
        const double t = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        p.save();
        // setOpacity replaces the current value, so it has to be multiplied by the fade set for
        // the whole content. The clamp is needed because a spring can overshoot 1.
        p.setOpacity(p.opacity() * qBound(0.0, v("haloOpacity"), 1.0));
        p.translate(emblem);
        // The size swings between 0.93 and 1.17 of the animated scale, about once in 1.8 s.
        const double pulse = 1.05 + 0.12 * std::sin(3.5 * t);
        const double hs = qMax(0.0, v("haloScale")) * pulse;
        p.scale(hs, hs);
        // 120 degrees a second make a full turn in 3 s. Conical gradients run counter-clockwise,
        // so the minus sign turns the ring clockwise.
        QConicalGradient g(QPointF(0, 0), -std::fmod(120.0 * t, 360.0));
        // The list reads the same both ways; its equal ends hide the seam where the gradient
        // closes.
        const char* stops[] = { "#064E3B", "#10B981", "#A7F3D0", "#10B981", "#064E3B" };
        for (int i = 0; i < 5; ++i)
            g.setColorAt(i / 4.0, hex(stops[i]));
        p.setPen(QPen(QBrush(g), 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 40, 40);
        p.restore();
    }

    // The phase is 0 up to the step at 1.0 s and 2 after it.
    if (m_phase <= 1) {
        p.save();
        p.setOpacity(p.opacity() * qBound(0.0, v("shockwaveOpacity"), 1.0));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Palette::uiInk().resolved(0.15), 1));
        const double r1 = 40 * v("shockwaveScale1");
        p.drawEllipse(emblem, r1, r1);
        p.setPen(QPen(hex("#10B981", 0.3), 2));
        const double r2 = 40 * v("shockwaveScale2");
        p.drawEllipse(emblem, r2, r2);
        p.restore();

        p.save();
        p.translate(emblem);
        p.rotate(v("satelliteRotation"));
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::uiInk().resolved());
        const double d = v("centerDotSize");
        p.drawEllipse(QPointF(0, 0), d / 2, d / 2);
        for (int i = 0; i < 4; ++i) {
            p.save();
            // The painter is turned by a quarter for each dot and the dot is drawn straight up,
            // which gives four even directions without computing coordinates. The pair of save and
            // restore keeps the turns from adding up.
            p.rotate(i * 90);
            p.drawEllipse(QPointF(0, -v("satelliteDistance")), 4, 4);
            p.restore();
        }
        p.restore();
    } else {
        // On the way from 0 to 360 degrees the cosine passes zero twice, so the tile narrows
        // twice. Its absolute value avoids a mirrored tile, and the floor of 0.02 leaves a sliver
        // of 1.6 px instead of a zero scale.
        p.save();
        p.translate(emblem);
        // The turn about the vertical axis, seen head-on: the tile narrows and widens again.
        p.scale(qMax(0.02, std::abs(std::cos(qDegreesToRadians(v("dotRotation"))))), 1);
        const QRectF tile(-40, -40, 80, 80);
        p.setPen(Qt::NoPen);
        // The faint shadow is painted first and 8 px lower, so the tile covers all of it but the
        // lower edge.
        p.setBrush(QColor(0, 0, 0, 20));
        p.drawRoundedRect(tile.translated(0, 8), 22, 22);
        p.setBrush(Qt::white);
        p.setPen(QPen(hex("#E5E5E5"), 1));
        p.drawRoundedRect(tile, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(hex("#1E1E1E"));
        p.drawEllipse(QPointF(0, 0), 22, 22);
        p.restore();
    }

    // The name tilts up into place (seen head-on: it grows to full height) and rises 20 px.
    double y = top + 120 + 32;
    {
        const double opacity = v("logoOpacity");
        p.save();
        p.setOpacity(p.opacity() * qBound(0.0, opacity, 1.0));
        const double lift = opacity == 1.0 ? 0 : 20;
        const QRectF box(0, y + lift, width(), titleH);
        // The tilt squeezes the name about the middle of its own box, so it opens evenly upwards
        // and downwards.
        p.translate(box.center());
        p.scale(1, qMax(0.02, std::cos(qDegreesToRadians(v("perspective3D")))));
        p.translate(-box.center());
        p.setFont(titleFont);
        p.setPen(Palette::uiInk().resolved());
        p.drawText(box, Qt::AlignCenter, QCoreApplication::translate("Brimvel", "Б Р И М В Е Л"));
        p.restore();
    }
    // Advances by the unlifted height of the name, so the subtitles do not depend on how far the
    // name has risen.
    y += titleH + 14;
    {
        const double opacity = v("subtitleOpacity");
        p.save();
        p.setOpacity(p.opacity() * qBound(0.0, opacity, 1.0));
        const double lift = opacity == 1.0 ? 0 : 10;
        p.setFont(sub1);
        p.setPen(Palette::uiMidGray().resolved());
        p.drawText(QRectF(0, y + lift, width(), sub1H), Qt::AlignCenter,
            QCoreApplication::translate("Brimvel", "Голосовой ввод и транскрибация на Вашем Mac"));
        p.setFont(sub2);
        p.setPen(hex("#10B981"));
        p.drawText(QRectF(0, y + lift + sub1H + 6, width(), sub2H), Qt::AlignCenter,
            QCoreApplication::translate("Brimvel", "APPLE SILICON") + QStringLiteral(" • GIGAAM V3 • ")
                + QCoreApplication::translate("Brimvel", "NEURAL ENGINE"));
        p.restore();
    }
    p.restore();
}
