/*
 * Builds the scrolling dashboard page and keeps its figures in step with the note history. A
 * picked period, a changed number of notes, a publication by the store or the page being shown
 * leads to DashboardView::apply, which takes figures from the store, compares them with the ones
 * on display and passes new ones down through showStats to the number, the sparkline and the
 * charts section. The period travels up from the section as a signal and comes back down with the
 * figures. While the page is hidden, history and store signals are skipped and showEvent catches
 * up. The update pill stands apart from this path and reads its state straight from the engine.
 */
#include "dashboard/ui/DashboardView.h"

#include "common/Palette.h"
#include "dashboard/ChartGeometry.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UISegmented.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

using namespace ChartGeometry;

namespace {

// The hero card and the footer bar are drawn inverted against the page.
const DynamicColor& invertedFill()
{
    // Built once, on first use; the painting code calls resolved() on every paint, so the colour
    // follows the current appearance.
    static const DynamicColor c = DynamicColor::dynamic(QStringLiteral("#0a0a0a"), QStringLiteral("#ffffff"));
    return c;
}
const DynamicColor& invertedText()
{
    static const DynamicColor c = DynamicColor::dynamic(QStringLiteral("#ffffff"), QStringLiteral("#0a0a0a"));
    return c;
}

// A rounded surface in the inverted fill with a hairline outline.
class InvertedPanel : public QWidget {
public:
    InvertedPanel(double radius, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_radius(radius)
    {
        // The colours are read anew in paintEvent, so a repaint is all that a change of appearance
        // requires.
        Kit::ensureRepaintOnAppearanceChange();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the 1 px outline inside the widget and on whole pixels: in a
        // panel 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        p.fillPath(shape, invertedFill().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
        p.drawPath(shape);
    }

private:
    double m_radius;
};

// The page under the cards.
class CanvasPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Palette::uiCanvas().resolved());
    }
};

// The layout is created without a parent; the caller has to hand it to addLayout, which takes
// ownership.
QHBoxLayout* row(int spacing)
{
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

} // namespace

// ---- AnimatedNumberText ----

AnimatedNumberText::AnimatedNumberText(int pixelSize, const DynamicColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_font(chartFont(pixelSize, QFont::Bold, -1.5))
    , m_tint(tint)
{
    // A full count lasts about kCountSteps times 13 ms; the precise timer keeps the steps even.
    m_timer.setInterval(13);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedNumberText::step);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Sets the number to count to. On a hidden widget only the target is stored, and showEvent starts
// the count later.
void AnimatedNumberText::setValue(const QString& value)
{
    const double target = countTarget(value);
    // Repeating the current target must not restart a running count or a finished one. The exact
    // comparison of doubles works because a finished count assigns m_target itself to the display.
    if (target == m_target && (m_timer.isActive() || m_displayed == target))
        return;
    m_target = target;
    if (isVisible())
        start();
}

void AnimatedNumberText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    start();
}

void AnimatedNumberText::start()
{
    // A new count starts from the number shown now.
    m_start = m_displayed;
    // A difference this small is far below the two decimals shown, so the target is set directly.
    // This also ends a count still running when the new target is the number on display.
    if (std::abs(m_start - m_target) <= 0.001) {
        m_timer.stop();
        setDisplayed(m_target);
        return;
    }
    m_step = 0;
    // The first step is taken at once, so the count does not wait one interval before it moves.
    step();
    m_timer.start();
}

void AnimatedNumberText::step()
{
    ++m_step;
    setDisplayed(countStep(m_start, m_target, m_step));
    // Whatever countStep returned last, the count ends on the exact target, which the equality
    // test in setValue relies on.
    if (m_step >= kCountSteps) {
        m_timer.stop();
        setDisplayed(m_target);
    }
}

void AnimatedNumberText::setDisplayed(double v)
{
    if (v == m_displayed)
        return;
    m_displayed = v;
    // The width depends on the text: going from 9.99 to 10.00 adds a digit cell. With a fixed size
    // policy the layout must be told to ask for sizeHint again.
    updateGeometry();
    update();
    Q_EMIT displayedChanged(v);
}

QString AnimatedNumberText::text() const
{
    // Two decimals at all times, so 3.5 is drawn as 3.50 and the length changes only with the
    // whole part.
    return QString::number(m_displayed, 'f', 2);
}

namespace {

// Every digit in a cell of the widest digit's width, so the number does not jitter while it counts
// (Qt 6.4 cannot ask the font for its tabular figures).
double digitCell(const QFontMetricsF& fm)
{
    double cell = 0;
    for (char c = '0'; c <= '9'; ++c)
        cell = std::max(cell, fm.horizontalAdvance(QLatin1Char(c)));
    return cell;
}

// Width of the text as paintEvent lays it out: digits take one cell, other characters their own
// advance. "12.50" is four cells plus the dot.
double advanceOf(const QString& text, const QFontMetricsF& fm, double cell)
{
    double x = 0;
    for (QChar c : text)
        x += c.isDigit() ? cell : fm.horizontalAdvance(c);
    return x;
}

} // namespace

QSize AnimatedNumberText::sizeHint() const
{
    const QFontMetricsF fm(m_font);
    // Rounded up with 4 px to spare. It has to use the same cell rule as paintEvent, or the last
    // digit could be cut off.
    return QSize(int(std::ceil(advanceOf(text(), fm, digitCell(fm)))) + 4, int(std::ceil(fm.height())));
}

// Distance from the widget's top to the text's baseline, with the text centred vertically. It
// depends on the current height, so the widget needs its size before this is asked.
double AnimatedNumberText::baseline() const
{
    const QFontMetricsF fm(m_font);
    return (height() - fm.height()) / 2 + fm.ascent();
}

void AnimatedNumberText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_tint.resolved());
    const QFontMetricsF fm(m_font);
    const double cell = digitCell(fm);
    const double y = baseline();
    double x = 0;
    for (QChar c : text()) {
        const double w = c.isDigit() ? cell : fm.horizontalAdvance(c);
        // A digit narrower than the cell is centred in it: with a cell of 26, a digit of 18 is
        // shifted by 4. For other characters w is their own advance and the shift is zero.
        p.drawText(QPointF(x + (w - fm.horizontalAdvance(c)) / 2, y), QString(c));
        x += w;
    }
}

// ---- HeroSparkline ----

HeroSparkline::HeroSparkline(const DynamicColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_reveal(new Reveal(700, this))
{
    // 64 for the line and 4 of free space above it.
    setFixedHeight(68);
}

// New points replace the curve without replaying the reveal, which runs when the widget is shown.
void HeroSparkline::setPoints(const QList<TimelinePoint>& points)
{
    m_points = points;
    update();
}

void HeroSparkline::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_reveal->reveal(true);
}

void HeroSparkline::paintEvent(QPaintEvent*)
{
    if (m_points.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for half of the 2 px line. At the fixed height of 68 the plot
    // runs from 5 to 67.
    const QRectF plot = QRectF(rect()).adjusted(1, 4 + 1, -1, -1);
    QList<double> full;
    for (const auto& pt : m_points)
        full << pt.minutes;
    // The domain comes from the full values, not the revealed ones, so the scale stands still
    // while the curve grows.
    const auto [lo, hi] = autoDomain(full);
    // Five points give the domain 0 to 4. The lower bound of 1 keeps a single point from producing
    // an empty domain, and that point then lies at the left edge.
    const LinearScale x { 0, double(std::max<qsizetype>(m_points.size() - 1, 1)), plot.left(), plot.right() };
    const LinearScale y { lo, hi, plot.bottom(), plot.top() };
    const double r = m_reveal->progress();
    QList<QPointF> pts;
    // The reveal scales the values, not the pixels: at a progress of 0.5 a value of 10 is plotted
    // as 5.
    for (qsizetype i = 0; i < full.size(); ++i)
        pts << QPointF(x.map(double(i)), y.map(full[i] * r));
    const QPainterPath curve = catmullRomCurve(pts, 0.5);
    QLinearGradient fill(0, plot.top(), 0, plot.bottom());
    fill.setColorAt(0, m_tint.resolved(0.28));
    fill.setColorAt(1, m_tint.resolved(0));
    // The fill reaches down to the position of the value zero, which need not be the plot's bottom
    // edge.
    p.fillPath(areaUnder(curve, y.map(0)), fill);
    p.setPen(QPen(m_tint.resolved(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
}

// ---- StatCard ----

StatCard::StatCard(const QString& label, QWidget* parent)
    : UICard(nullptr, parent)
    , m_value(new TextItem(QString(), 26, QFont::Bold, -0.5, Palette::uiInk()))
    , m_label(new TextItem(label, 10, QFont::Bold, 0.8, Palette::uiMidGray()))
{
    contentLayout()->setSpacing(6);
    contentLayout()->addWidget(m_value);
    contentLayout()->addWidget(m_label);
    // The cards of a row share its width equally, whatever their texts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatCard::setValue(const QString& value)
{
    m_value->setText(value);
}

QString StatCard::value() const
{
    return m_value->text();
}

QString StatCard::label() const
{
    return m_label->text();
}

// ---- DashboardChartsSection ----

DashboardChartsSection::DashboardChartsSection(QWidget* parent)
    : QWidget(parent)
    , m_period(new UISegmented)
    , m_trend(new WeeklyTrendChart)
    , m_activity(new ActivityChart)
    , m_timeOfDay(new TimeOfDayChart)
    , m_tempo(new TempoChart)
    , m_weekday(new WeekdayRhythmChart)
    , m_sizes(new SizeDonutChart)
    , m_recent(new RecentNotesChart)
    , m_level(new LevelProgressChart)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    QHBoxLayout* periodRow = row(12);
    periodRow->addWidget(
        new TextItem(QCoreApplication::translate("Brimvel", "ДИАПАЗОН"), 11, QFont::Bold, 1.2, Palette::uiMidGray()));
    periodRow->addStretch(1);
    // Each segment carries its StatsRange as an int; the handler of picked casts it back and
    // setSelection uses the same numbers.
    m_period->setSegments({
        { QCoreApplication::translate("Brimvel", "7 дней"), int(StatsRange::Week) },
        { QCoreApplication::translate("Brimvel", "30 дней"), int(StatsRange::Month) },
        { QCoreApplication::translate("Brimvel", "Всё время"), int(StatsRange::All) },
    });
    m_period->setSelection(int(StatsRange::Week));
    m_period->setFixedWidth(240);
    periodRow->addWidget(m_period);
    layout->addLayout(periodRow);
    // The pick is only passed on. The section keeps its old period until the owner answers with
    // setStats.
    connect(
        m_period, &UISegmented::picked, this, [this](const QVariant& v) { Q_EMIT rangePicked(StatsRange(v.toInt())); });

    layout->addWidget(m_trend);
    layout->addWidget(m_activity);

    auto* grid = new QVBoxLayout;
    grid->setSpacing(12);
    QHBoxLayout* first = row(12);
    first->addWidget(m_timeOfDay, 1);
    first->addWidget(m_tempo, 1);
    QHBoxLayout* second = row(12);
    second->addWidget(m_weekday, 1);
    second->addWidget(m_sizes, 1);
    grid->addLayout(first);
    grid->addLayout(second);
    layout->addLayout(grid);

    layout->addWidget(m_recent);
    layout->addWidget(m_level);

    // The order is tied to the values array in setStats, which fills the cards by index.
    const char* labels[]
        = { "МОЩНОСТЬ ИИ", "ВСЕГО ЗАМЕТОК", "НАГОВОРИЛИ (МИН)", "СТРАНИЦ А4", "WPM (ТЕМП)", "ПИК АКТИВНОСТИ" };
    auto* cards = new QVBoxLayout;
    cards->setSpacing(12);
    for (int r = 0; r < 2; ++r) {
        QHBoxLayout* line = row(12);
        for (int c = 0; c < 3; ++c) {
            // The cards are created row by row: r = 1 and c = 2 give index 5, the last label.
            auto* card = new StatCard(QCoreApplication::translate("Brimvel", labels[r * 3 + c]));
            m_cards << card;
            line->addWidget(card, 1);
        }
        cards->addLayout(line);
    }
    layout->addLayout(cards);

    auto* footer = new InvertedPanel(16);
    auto* fl = new QHBoxLayout(footer);
    fl->setContentsMargins(20, 14, 20, 14);
    fl->addWidget(new TextItem(QCoreApplication::translate("Brimvel", "Бримвел"), 10, QFont::Bold, 0, invertedText()));
    fl->addStretch(1);
    fl->addWidget(new TextItem(QCoreApplication::translate("Brimvel", "Речь в текст, на вашем компьютере"), 10,
        QFont::Normal, 0, invertedText()));
    layout->addWidget(footer);
}

// Hands the figures to the charts and cards and returns whether anything was taken over. The
// period is compared too, because equal figures under another period still have to move the
// selection and reach the activity chart.
bool DashboardChartsSection::setStats(const DashboardCalculator& stats, StatsRange range)
{
    // Equal figures for the same period: nothing is redrawn.
    if (m_hasStats && stats == m_stats && range == m_range)
        return false;
    // Without this flag a first call with figures equal to the initial m_stats could be dropped
    // and the charts would never get their data.
    m_hasStats = true;
    m_stats = stats;
    m_range = range;
    m_period->setSelection(int(range));
    m_trend->setData(stats.weeklyTrend);
    m_activity->setData(stats.activity, range);
    m_timeOfDay->setData(stats.timeOfDay, stats.peakActivity);
    m_tempo->setData(stats.timeline);
    m_weekday->setData(stats.weekdayAggregate);
    m_sizes->setData(stats.sizeHistogram);
    m_recent->setData(stats.recentNotes);
    m_level->setData(stats.levelProgress);
    // Same order as the labels in the constructor; a new card needs an entry in both arrays and a
    // new bound in the loop below.
    const QString values[] = { stats.aiPower, QString::number(stats.totalNotes), stats.totalMinutes, stats.a4Pages,
        QString::number(stats.wpm), stats.peakActivity };
    for (int i = 0; i < 6; ++i)
        m_cards[i]->setValue(values[i]);
    return true;
}

// ---- UpdatePill ----

UpdatePill::UpdatePill(AudioCapture& engine, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin.setInterval(30);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // 12 degrees every 30 ms makes a full turn in 30 ticks, about 900 ms. The remainder keeps
        // the angle below 360.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    connect(&engine, &AudioCapture::isDownloadingUpdateChanged, this, &UpdatePill::refresh);
    connect(&engine, &AudioCapture::updateProgressTextChanged, this, &UpdatePill::refresh);
    connect(&engine, &AudioCapture::updateInfoChanged, this, &UpdatePill::refresh);
    // Picks up a download that is already running when the pill is created, since no signal would
    // announce it.
    refresh();
}

bool UpdatePill::isDownloading() const
{
    return m_engine.isDownloadingUpdate();
}

bool UpdatePill::showsFailure() const
{
    // The download ends with "Ошибка" as its text when it failed; the pill then offers it again.
    return !isDownloading() && m_engine.updateProgressText() == QCoreApplication::translate("Brimvel", "Ошибка");
}

QString UpdatePill::text() const
{
    // Without update info the codename stays empty and the optional is not dereferenced.
    const QString codename = m_engine.updateInfo() ? m_engine.updateInfo()->codename : QString();
    if (isDownloading()) {
        const QString progress = m_engine.updateProgressText();
        // The engine's text serves as a translation key; translate returns it unchanged when there
        // is no entry for it.
        return progress.isEmpty() ? QCoreApplication::translate("Brimvel", "Скачивание...")
                                  : QCoreApplication::translate("Brimvel", progress.toUtf8().constData());
    }
    if (showsFailure())
        return QCoreApplication::translate("Brimvel", "Не удалось скачать. Повторить %1").arg(codename);
    return QCoreApplication::translate("Brimvel", "Доступна %1").arg(codename);
}

// Runs on every change of the download state, its text or the update info. Both the text and the
// set of symbols affect the width, so the layout is asked again before the repaint.
void UpdatePill::refresh()
{
    if (isDownloading())
        m_spin.start();
    else
        m_spin.stop();
    updateGeometry();
    update();
}

QSize UpdatePill::sizeHint() const
{
    const QFontMetrics fm(chartFont(10, QFont::Bold));
    // Inset 10 left and right, 6 above and below; a 12 px symbol and 4 (or 6) of spacing.
    const int symbols = isDownloading() ? 12 + 6 + 6 + 12 : 12 + 4;
    // With a text 80 wide and a font 12 high this gives 136 x 24 during a download and 116 x 24
    // otherwise. The symbol widths must match the steps of x in paintEvent.
    return QSize(20 + symbols + fm.horizontalAdvance(text()), std::max(12, fm.height()) + 12);
}

// The area that cancels a download, empty when none is running. It is larger than the symbol: in a
// pill 136 wide it spans 112 to 136 at full height, while the symbol is drawn from 114 to 126.
QRect UpdatePill::cancelRect() const
{
    if (!isDownloading())
        return {};
    return QRect(width() - 10 - 12 - 2, 0, 24, height());
}

void UpdatePill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(shape, Palette::uiWarn().resolved());
    const QFont font = chartFont(10, QFont::Bold);
    const QRectF inner = QRectF(rect()).adjusted(10, 6, -10, -6);
    double x = inner.left();
    if (isDownloading()) {
        // The platform's indeterminate indicator, at 0.6 of its size.
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        // A circle of 10 px centred in the 12 px slot that sizeHint reserves, which leaves room
        // for the pen.
        const QRectF spinner(x + 1, inner.center().y() - 5, 10, 10);
        // QPainter counts angles in sixteenths of a degree, counterclockwise. The negated start
        // therefore turns the arc clockwise, and its 270 degrees leave a quarter open.
        p.drawArc(spinner, -m_angle * 16, 270 * 16);
        x += 12 + 6;
        p.setFont(font);
        p.setPen(Qt::white);
        const double w = QFontMetricsF(font).horizontalAdvance(text());
        p.drawText(QRectF(x, inner.top(), w + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        QColor faded = Qt::white;
        faded.setAlphaF(0.8);
        Kit::drawSymbol(p, QRectF(inner.right() - 12, inner.top(), 12, inner.height()),
            QStringLiteral("xmark.circle.fill"), 12, faded);
        return;
    }
    Kit::drawSymbol(
        p, QRectF(x, inner.top(), 12, inner.height()), QStringLiteral("arrow.down.circle.fill"), 12, Qt::white);
    x += 12 + 4;
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, inner.top(), inner.right() - x + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// Acts on release, so moving the pointer off the pill before letting go does nothing.
void UpdatePill::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // During a download only the cancel area reacts; a click on the rest must not start a second
    // download.
    if (isDownloading()) {
        if (cancelRect().contains(event->position().toPoint()))
            m_engine.cancelUpdateDownload();
        return;
    }
    // Covers the first attempt as well as the repeat offered after a failure.
    m_engine.downloadAndInstallUpdate();
}

// ---- DashboardView ----

DashboardView::DashboardView(AudioCapture& engine, DashboardStatsStore& store, QWidget* parent)
    : QScrollArea(parent)
    , m_engine(engine)
    , m_store(store)
    , m_badge(new UIBadge)
    , m_pill(new UpdatePill(engine))
    , m_hero(new InvertedPanel(24))
    , m_number(new AnimatedNumberText(44, invertedText()))
    , m_heroLabel(
          new TextItem(QCoreApplication::translate("Brimvel", "ЧАСОВ СОХРАНЕНО"), 11, QFont::Bold, 1.2, invertedText()))
    , m_sparkline(new HeroSparkline(invertedText()))
    , m_section(new DashboardChartsSection)
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("dashboardPane"));
    setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, from which the charts and cards get theirs; with the
    // horizontal bar off, only the height scrolls.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Kit::applyPalette(this);

    auto* page = new CanvasPage;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    QHBoxLayout* header = row(6);
    header->addWidget(
        new TextItem(QCoreApplication::translate("Brimvel", "УРОВЕНЬ:"), 11, QFont::Bold, 1, Palette::uiMidGray()));
    header->addWidget(m_badge);
    header->addStretch(1);
    header->addWidget(m_pill);
    layout->addLayout(header);

    m_heroLabel->setOpacity(0.7);
    auto* hero = new QVBoxLayout(m_hero);
    hero->setContentsMargins(24, 24, 24, 24);
    hero->setSpacing(14);
    // The number and its label stand on one baseline: the label is lowered from the row's top by the
    // difference of the two baselines (both widgets are as tall as their fonts).
    QHBoxLayout* numberRow = row(8);
    numberRow->addWidget(m_number, 0, Qt::AlignTop);
    auto* labelColumn = new QVBoxLayout;
    // baseline() reads the widget's height, and no layout has run yet, so both widgets get their
    // preferred size first.
    m_number->resize(m_number->sizeHint());
    m_heroLabel->resize(m_heroLabel->sizeHint());
    // If the number's baseline lies at 43 and the label's at 12, the label gets a top margin of
    // 31.
    labelColumn->setContentsMargins(0, int(std::lround(m_number->baseline() - m_heroLabel->baseline())), 0, 0);
    labelColumn->addWidget(m_heroLabel);
    labelColumn->addStretch(1);
    numberRow->addLayout(labelColumn);
    numberRow->addStretch(1);
    hero->addLayout(numberRow);
    hero->addWidget(m_sparkline);
    layout->addWidget(m_hero);

    layout->addWidget(m_section);
    layout->addStretch(1);
    // The scroll area takes ownership of the page. The page's layout is already in place, as
    // QScrollArea expects.
    setWidget(page);

    connect(m_section, &DashboardChartsSection::rangePicked, this, &DashboardView::setChartRange);
    connect(&engine, &AudioCapture::historyChanged, this, [this] {
        // A new count of notes brings new figures; an edit reaches them when the store publishes.
        if (m_engine.history().size() != m_noteCount && isVisible())
            apply();
    });
    connect(&store, &DashboardStatsStore::byRangeChanged, this, [this] {
        if (isVisible())
            apply();
    });
    // The pill listens to the same signal to renew its text; this connection decides whether it is
    // visible at all.
    connect(&engine, &AudioCapture::updateInfoChanged, this, &DashboardView::updateOffer);
    updateOffer();
    // Fills the widgets from the initial m_stats, so they have content before the first apply.
    showStats();
}

// Picking the current period again does nothing. A new one is applied at once, without the
// visibility check that the signal handlers make.
void DashboardView::setChartRange(StatsRange range)
{
    if (range == m_range)
        return;
    m_range = range;
    apply();
}

void DashboardView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Brings in whatever changed while the page was hidden.
    apply();
}

void DashboardView::apply()
{
    // Recorded first, because the historyChanged handler compares against it to tell a new or
    // removed note from an edit.
    m_noteCount = m_engine.history().size();
    DashboardCalculator figures = m_store.value(m_engine.history(), m_range);
    // The section's period is checked as well: two periods can have equal figures, yet the section
    // must still learn of the switch.
    if (!(figures == m_stats) || m_section->range() != m_range) {
        m_stats = std::move(figures);
        ++m_replacements;
        showStats();
    }
    // Comes after the display: the page shows what the store can give now, and newer figures
    // arrive through byRangeChanged, which leads back here.
    m_store.refresh(m_engine.history(), m_engine.historyRevision());
}

void DashboardView::showStats()
{
    m_badge->setText(m_stats.levelName);
    QString hours = m_stats.hoursSaved;
    // The replacement works on a local copy, "12.5" becoming "12,5". m_stats must keep the
    // original text, or the comparison in apply would see a difference each time.
    m_number->setValue(hours.replace(QLatin1Char('.'), QLatin1Char(',')));
    const QString& h = m_stats.hoursSaved;
    // At zero the label is hidden, in each of the spellings listed; the number itself stays.
    m_heroLabel->setVisible(h != QLatin1String("0") && h != QLatin1String("0.00") && h != QLatin1String("0,00"));
    m_sparkline->setPoints(m_stats.savedTrend);
    // Without points the sparkline would paint nothing but still hold its 68 px in the hero card.
    m_sparkline->setVisible(!m_stats.savedTrend.isEmpty());
    m_section->setStats(m_stats, m_range);
}

// The pill takes space in the header only while the engine has update info.
void DashboardView::updateOffer()
{
    m_pill->setVisible(m_engine.updateInfo().has_value());
}
