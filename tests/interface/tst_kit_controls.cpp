/*
 * Tests the basic interface controls by reading their computed values, sending them mouse events
 * and sampling pixels from grabbed images. Widgets are local to each test, so the appearance
 * override is the main state they share, and it is set to light before each one. Animated controls
 * are checked without waiting for frames: a test starts the motion with a real event, moves its
 * clock to a chosen time, then reads the scale, phase or rectangle that results. Signal counts
 * separate what the user did from what the program set.
 */
#include "common/Appearance.h"
#include "common/IconRegistry.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/ShimmerModifier.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UICard.h"
#include "interface/kit/UIDestructiveButton.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "interface/kit/UISeekSlider.h"
#include "interface/kit/UISegmented.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Runs a spring or curve to its end without waiting for frames.
void finish(MotionAnimation& motion)
{
    // Setting the time to the duration applies the end value and stops a motion that runs once,
    // all within this call. One that is already stopped is left alone.
    if (motion.state() == QAbstractAnimation::Running)
        motion.setCurrentTime(motion.duration());
}

// grab() paints the widget afresh, even if it was never shown, so the pixel reflects the colours
// in force at the moment of the call.
QColor pixel(QWidget& w, QPoint at)
{
    return w.grab().toImage().pixelColor(at);
}

} // namespace

class TstKitControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Appearance::shared().setOverride(Appearance::Scheme::Light); }

    void buttonColoursFollowTheAppearance()
    {
        UIPrimaryButton primary(QStringLiteral("Сохранить"));
        UIOutlineButton outline(QStringLiteral("Отмена"));
        UIDestructiveButton destructive(QStringLiteral("Удалить"));
        QCOMPARE(primary.fillColor().name(), QStringLiteral("#0a0a0a"));
        QCOMPARE(primary.textColor().name(), QStringLiteral("#ffffff"));
        // An invalid colour stands for "no outline", as opposed to a transparent one.
        QVERIFY(!primary.outlineColor().isValid());
        QCOMPARE(outline.outlineColor().name(), QStringLiteral("#e5e5e5"));
        QCOMPARE(destructive.fillColor().name(), QStringLiteral("#e7000b"));
        // name() gives only red, green and blue, so the 10% fill and 20% outline opacity are
        // checked separately, with a tolerance for QColor's rounding.
        QVERIFY(qAbs(destructive.fillColor().alphaF() - 0.1f) < 0.01f);
        QVERIFY(qAbs(destructive.outlineColor().alphaF() - 0.2f) < 0.01f);

        primary.resize(primary.sizeHint());
        // Six pixels in at half height lies inside the fill but left of the title, which starts
        // after a 16 px inset.
        const QPoint middleLeft(6, primary.height() / 2);
        QCOMPARE(pixel(primary, middleLeft).name(), QStringLiteral("#0a0a0a"));
        // No rebuilt widget: the next paint takes the dark values.
        Appearance::shared().setOverride(Appearance::Scheme::Dark);
        // The getters look up the colour on every call, so the button built under the light theme
        // already answers with the dark one.
        QCOMPARE(primary.fillColor().name(), QStringLiteral("#fafafa"));
        QCOMPARE(primary.textColor().name(), QStringLiteral("#000000"));
        QCOMPARE(destructive.fillColor().name(), QStringLiteral("#ef4444"));
        QCOMPARE(pixel(primary, middleLeft).name(), QStringLiteral("#fafafa"));
    }

    void buttonSizeFromTitleAndInsets()
    {
        UIPrimaryButton primary(QStringLiteral("Закрыть"));
        UIOutlineButton outline(QStringLiteral("Закрыть"));
        const QFontMetrics fm(primary.font());
        QCOMPARE(primary.font().pixelSize(), 13);
        QCOMPARE(primary.font().weight(), QFont::Medium);
        // The insets are 16 px on the left and right and 8 px above and below, added to the
        // measured title.
        QCOMPARE(primary.sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("Закрыть")) + 32, fm.height() + 16));
        // For the same title the outline button is 4 px narrower: 28 px of insets in all against
        // 32.
        QCOMPARE(outline.sizeHint().width(), primary.sizeHint().width() - 4);
        // The ends are fully round: the corner pixel is the background, not the fill.
        primary.resize(primary.sizeHint());
        QVERIFY(primary.grab().toImage().pixelColor(0, 0) != primary.fillColor());
        // Halfway along, the second pixel row is already full fill, which shows that only the ends
        // are rounded.
        QCOMPARE(primary.grab().toImage().pixelColor(primary.width() / 2, 1), primary.fillColor());
    }

    void pressedLookSpringsBack()
    {
        UIPrimaryButton button(QStringLiteral("Нажми"));
        button.resize(button.sizeHint());
        button.show();
        // The button carries its pressed look as a graphics effect. The cast gives null if there
        // is none, so it is checked before use.
        auto* style = qobject_cast<TactileButtonStyle*>(button.graphicsEffect());
        QVERIFY(style);
        QCOMPARE(style->scale(), 1.0);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
        QCOMPARE(style->motion().state(), QAbstractAnimation::Running);
        // Part-way the spring overshoots the pressed size; at its end it rests there.
        style->motion().setCurrentTime(60);
        // 0.98 is halfway between the resting 1.0 and the pressed 0.96, so after 60 ms the spring
        // must have covered more than half of the way.
        QVERIFY(style->scale() < 0.98);
        // The end value is exact, so the following checks can compare without a tolerance.
        finish(style->motion());
        QCOMPARE(style->scale(), 0.96);
        QCOMPARE(style->opacity(), 0.8);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
        // The release starts a second motion back to rest, which has to be run out as well before
        // the values are read.
        finish(style->motion());
        QCOMPARE(style->scale(), 1.0);
        QCOMPARE(style->opacity(), 1.0);
        QCOMPARE(clicked.count(), 1);
    }

    void badgeUpperCasesVerbatim()
    {
        UIBadge badge(QStringLiteral("ru"));
        QCOMPARE(badge.displayedText(), QStringLiteral("RU"));
        badge.setText(QStringLiteral("ёж straße"));
        // "ß" becomes "SS", so the shown text can be longer than the given one: 9 characters turn
        // into 10 here. Upper-casing letter by letter would miss this.
        QCOMPARE(badge.displayedText(), QStringLiteral("ЁЖ STRASSE"));
        QCOMPARE(badge.font().pixelSize(), 10);
        QCOMPARE(badge.font().weight(), QFont::DemiBold);
    }

    void cardDoesNotClipItsContent()
    {
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette pal = content->palette();
        pal.setColor(QPalette::Window, Qt::red);
        content->setPalette(pal);
        UICard card(content);
        card.resize(200, 120);
        QCOMPARE(card.contentLayout()->contentsMargins(), QMargins(20, 20, 20, 20));
        // Pull the content into the corner: it still shows there.
        card.show();
        // Done after show(), because showing activates the layout, which would put the content
        // back inside its 20 px margins.
        content->setGeometry(0, 0, 40, 40);
        QCOMPARE(card.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    }

    void shimmerBand()
    {
        // Content 200 wide: the band is 110 wide and travels from −100 to 260.
        QCOMPARE(ShimmerModifier::bandWidth(200), 110.0);
        // At phase 0 the band spans −100 to 10, so only its last 10 px reach the content; at phase
        // 1 it starts at 260, past the right edge at 200.
        QCOMPARE(ShimmerModifier::bandLeft(200, 0.0), -100.0);
        QCOMPARE(ShimmerModifier::bandLeft(200, 1.0), 260.0);
        QWidget placeholder;
        auto* shimmer = ShimmerModifier::apply(&placeholder);
        // Starts when first shown, then loops for good.
        QCOMPARE(shimmer->motion().state(), QAbstractAnimation::Stopped);
        // Being shown is what starts the loop; apply() alone leaves the motion stopped.
        placeholder.show();
        QCOMPARE(shimmer->motion().state(), QAbstractAnimation::Running);
        QCOMPARE(shimmer->motion().loopCount(), -1);
        QCOMPARE(shimmer->motion().duration(), 1150);
        // Half of the 1150 ms loop gives phase 0.5, so the phase advances evenly with time.
        shimmer->motion().setCurrentTime(575);
        QVERIFY(qAbs(shimmer->phase() - 0.5) < 1e-3);
    }

    void shimmerLightsOnlyTheContent()
    {
        // A grey bar on a transparent background: light on the bar, never beside it.
        class Bar : public QWidget {
        protected:
            // Only the top 10 of the 30 rows are painted; the other 20 stay transparent and must
            // still be so under the shimmer.
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                p.fillRect(QRect(0, 0, width(), 10), QColor(200, 200, 200));
            }
        };
        QWidget host;
        host.resize(200, 30);
        auto* bar = new Bar;
        bar->setParent(&host);
        bar->setGeometry(0, 0, 200, 30);
        auto* shimmer = ShimmerModifier::apply(bar);
        // The host is never shown, so the motion is started by hand, then paused to keep the clock
        // from moving between setting the time and grabbing the image.
        shimmer->motion().repeatForever(0.0, 1.0);
        shimmer->motion().pause();
        shimmer->motion().setCurrentTime(575); // band centred on the middle
        // Without this the host would paint an opaque background, and the alpha check below the
        // bar could not tell whether light had spilled there.
        host.setAttribute(Qt::WA_TranslucentBackground);
        const QImage image = host.grab().toImage();
        // The bar itself has red 200, so anything higher is light added by the band.
        QVERIFY(image.pixelColor(100, 5).red() > 200);
        QCOMPARE(image.pixelColor(100, 20).alpha(), 0);
    }

    // The slider is 200 px wide, so x runs from 0 to 200 over the range: x = 100 in 0 to 10 gives
    // 5.
    void seekSlider_data()
    {
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<int>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("middle seeks to the middle") << 0.0 << 10.0 << 100 << 5.0;
        QTest::newRow("left end") << 2.0 << 4.0 << 0 << 2.0;
        QTest::newRow("right end") << 2.0 << 4.0 << 200 << 4.0;
        // With a span of zero there is nothing to divide by; any position gives the single value
        // 3.
        QTest::newRow("equal bounds") << 3.0 << 3.0 << 150 << 3.0;
    }
    void seekSlider()
    {
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(int, x);
        QFETCH(double, expected);
        UISeekSlider slider;
        slider.resize(200, 24);
        slider.setRange(lower, upper);
        QSignalSpy moved(&slider, &UISeekSlider::sliderMoved);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(x, 12));
        // A click is a press and a release at the same point, yet it reports one move only.
        QCOMPARE(moved.count(), 1);
        QVERIFY(qAbs(slider.value() - expected) < 1e-5);
    }

    void seekSliderDragClampsAndDraws()
    {
        UISeekSlider slider;
        slider.resize(200, 24);
        slider.setRange(0.0, 100.0);
        slider.show();
        QSignalSpy moved(&slider, &UISeekSlider::sliderMoved);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 12));
        // Built by hand so that the left button counts as held during the move. The pointer is at
        // 400 on a 200 px slider, so the value must stop at the upper bound.
        QMouseEvent drag(QEvent::MouseMove, QPointF(400, 12), slider.mapToGlobal(QPointF(400, 12)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &drag);
        QCOMPARE(slider.value(), 100.0);
        QMouseEvent back(QEvent::MouseMove, QPointF(-30, 12), slider.mapToGlobal(QPointF(-30, 12)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &back);
        QCOMPARE(slider.value(), 0.0);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-30, 12));
        // One for the press and one for each of the two drags; the release adds none.
        QCOMPARE(moved.count(), 3);

        // Out-of-range values draw clamped; the knob never leaves the track.
        slider.setValue(-20.0);
        QCOMPARE(slider.drawnFraction(), 0.0);
        QCOMPARE(slider.knobLeft(), 0.0);
        slider.setValue(250.0);
        QCOMPARE(slider.drawnFraction(), 1.0);
        // The knob is 12 px wide, so at the far end its left edge stands at 200 − 12 = 188.
        QCOMPARE(slider.knobLeft(), 188.0);
        const QImage image = slider.grab().toImage();
        // At 250 the drawn fraction is 1, so the played part covers the whole track, its middle
        // included.
        QCOMPARE(image.pixelColor(100, 12).name(), QStringLiteral("#0a0a0a")); // played part in the accent
        QCOMPARE(moved.count(), 3); // the program's values are not user moves
    }

    void segmentedControl()
    {
        UISegmented control;
        control.setSegments(
            { { QStringLiteral("Неделя"), 7 }, { QStringLiteral("Месяц"), 30 }, { QStringLiteral("Всё"), 0 } });
        control.setSelection(7);
        control.resize(300, control.sizeHint().height());
        control.show();
        QCOMPARE(control.font().pixelSize(), 12);
        const QRectF first = control.segmentRect(0);
        const QRectF third = control.segmentRect(2);
        QCOMPARE(control.pillRect(), first);
        // Segments share the width equally, however long their titles are.
        QCOMPARE(first.width(), third.width());
        QCOMPARE(first.left(), 3.0);
        // The track has a 3 px inset on the left and 2 px gaps between segments. For a QRectF,
        // right() is the true edge, so no extra pixel is needed.
        QCOMPARE(control.segmentRect(1).left(), first.right() + 2.0);

        QSignalSpy picked(&control, &UISegmented::picked);
        QSignalSpy changed(&control, &UISegmented::selectionChanged);
        QTest::mouseClick(&control, Qt::LeftButton, {}, third.center().toPoint());
        // The value 0 is a real choice here, distinct from an empty QVariant.
        QCOMPARE(control.selection(), QVariant(0));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(changed.count(), 1);
        // The pill glides from the first segment to the third.
        QCOMPARE(control.pillMotion().state(), QAbstractAnimation::Running);
        // The clock is rewound because some time may have passed since the click; at 0 the pill
        // must still stand on the old segment although the selection has already changed.
        control.pillMotion().setCurrentTime(0);
        QCOMPARE(control.pillRect(), first);
        control.pillMotion().setCurrentTime(100);
        QVERIFY(control.pillRect().left() > first.left() && control.pillRect().left() < third.left());
        finish(control.pillMotion());
        QCOMPARE(control.pillRect(), third);

        // The selected label is ink; the others mid-grey.
        const QImage image = control.grab().toImage();
        // Where the letters fall depends on the font, so the whole third segment is searched; one
        // pixel of pure ink is enough, while blended glyph edges do not count.
        bool inkFound = false;
        for (int x = int(third.left()); x < int(third.right()) && !inkFound; ++x)
            for (int y = int(third.top()); y < int(third.bottom()); ++y)
                if (image.pixelColor(x, y).name() == QLatin1String("#0a0a0a"))
                    inkFound = true;
        QVERIFY(inkFound);

        // Clicking the selected segment writes the value again; nothing moves.
        QTest::mouseClick(&control, Qt::LeftButton, {}, third.center().toPoint());
        // picked reports every click, selectionChanged only a new value, so the second click
        // raises just the first count.
        QCOMPARE(picked.count(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(control.pillMotion().state(), QAbstractAnimation::Stopped);
        QCOMPARE(control.pillRect(), third);
    }

    void themeSymbolsUnderTheWidgetApplication()
    {
        // The widget application's platform may search no icon folders at all: the registry adds them.
        const QImage fallback = IconRegistry::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black).toImage();
        // An unknown name yields a fallback picture, not an empty one. A symbol that could not be
        // found would look the same, so a difference proves that it was.
        QVERIFY(IconRegistry::pixmap(QStringLiteral("chevron.down"), 16, Qt::black).toImage() != fallback);
        QVERIFY(IconRegistry::pixmap(QStringLiteral("magnifyingglass"), 16, Qt::black).toImage() != fallback);
    }

    void plainLabelElidesToLines()
    {
        PlainLabel label(QStringLiteral("<b>не жирный</b> текст, который длиннее одной строки и ещё длиннее"));
        label.setMaximumLines(2);
        const QStringList lines = label.visibleLines(120);
        QCOMPARE(lines.size(), 2);
        QVERIFY(label.isElided(120));
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        // The tags appear as typed: the label does not interpret markup.
        QVERIFY(lines.first().startsWith(QStringLiteral("<b>")));
        const QFontMetrics fm(label.font());
        // The limit holds for the "…" too: the last line is shortened until text and ellipsis fit
        // together.
        for (const QString& line : lines)
            QVERIFY(fm.horizontalAdvance(line) <= 120);
        // The height follows the lines really shown, two here, and not the length of the full
        // text.
        QCOMPARE(label.heightForWidth(120), 2 * fm.lineSpacing());

        // Short text, a hard line break past the limit, and no limit.
        label.setText(QStringLiteral("коротко"));
        QVERIFY(!label.isElided(300));
        QCOMPARE(label.visibleLines(300), QStringList { QStringLiteral("коротко") });
        label.setText(QStringLiteral("один\nдва\nтри"));
        // At 300 px "два" fits with room to spare; it ends in "…" because a third paragraph was
        // dropped.
        QCOMPARE(label.visibleLines(300), (QStringList { QStringLiteral("один"), QStringLiteral("два…") }));
        // Zero lifts the limit, so all three paragraphs come back.
        label.setMaximumLines(0);
        QCOMPARE(label.visibleLines(300).size(), 3);
    }
};

QTEST_MAIN(TstKitControls)
#include "tst_kit_controls.moc"
