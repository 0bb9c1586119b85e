/*
 * Implements the dashboard's chart cards, each holding a copy of its rows and turning them into
 * shapes only while painting. New data goes through setData, which stores the rows first, then
 * adjusts dependent parts such as the canvas height or a total, and last asks for a repaint. The
 * base card calls paintChart with a reveal factor from 0 to 1; scales come from the full values
 * and only the marks are multiplied by it, so the axes stand still while the marks rise. Two
 * shared painters serve the ring cards and the category bar cards.
 */
#include "dashboard/ui/DashboardCharts.h"

#include "common/Palette.h"
#include "dashboard/ChartGeometry.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UISegmented.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace ChartGeometry;

namespace {

// The ring: the stroke's centre line is a circle of kRingSide, the stroke kRingStroke wide, so the
// painted ring takes kRingExtent. A chart without data shows its placeholder kEmptyHeight high.
constexpr double kRingSide = 106;
constexpr double kRingStroke = 16;
// 106 + 16 = 122, the canvas height that the ring cards ask for once they have something to show.
constexpr int kRingExtent = int(kRingSide + kRingStroke);
constexpr int kEmptyHeight = 110;

QString integer(qint64 v)
{
    return QString::number(v);
}

// Bars over categories with their numbers above them and the category names below: the weekday and
// weekly trend charts. `values` are the full values; the bars and numbers are scaled by `reveal`.
void paintCategoryBars(QPainter& p, const QRectF& area, const QStringList& labels, const QList<qint64>& values,
    double reveal, int labelPixelSize)
{
    const QFont labelFont = chartFont(labelPixelSize, QFont::DemiBold);
    const QFont numberFont = chartFont(10, QFont::Bold);
    const double labelHeight = QFontMetricsF(labelFont).height() + 4;
    const double numberHeight = QFontMetricsF(numberFont).height() + 2;
    // The numbers and the category names get their strips before the bars are scaled, so the
    // number over a bar that reaches the plot's top still lies inside the area.
    const QRectF plot = area.adjusted(0, numberHeight, 0, -labelHeight);
    QList<double> full;
    for (qint64 v : values)
        full << double(v);
    // The domain comes from the full values, not the revealed ones. Taken from the scaled values
    // it would shrink along with them, and the bars would not appear to rise.
    const auto [lo, hi] = autoDomain(full);
    const LinearScale y { lo, hi, plot.bottom(), plot.top() };
    const qsizetype n = values.size();
    // Leaves before the plot's width is divided by the number of bars.
    if (n == 0)
        return;
    const double band = plot.width() / n;
    // A bar takes 60% of its band but never less than 4 px: a plot 350 wide with 7 days gives
    // bands of 50 and bars of 30, the first centred at 25.
    const double barWidth = std::max(4.0, band * 0.6);
    const QColor ink = Palette::uiInk().resolved();
    const QColor grey = Palette::uiMidGray().resolved();
    for (qsizetype i = 0; i < n; ++i) {
        const double shown = values[i] * reveal;
        const double cx = plot.left() + band * (i + 0.5);
        const double top = y.map(shown);
        const QRectF bar(cx - barWidth / 2, top, barWidth, plot.bottom() - top);
        p.fillPath(roundedBar(bar, 4), ink);
        // Tests the full value, so the number is present from the start of the rise and counts up
        // with its bar: 8 notes at a reveal of 0.5 show "4". A day with nothing keeps an empty
        // place instead of a "0".
        if (values[i] >= 1) {
            drawCentred(p, QRectF(cx - band / 2, top - numberHeight, band, numberHeight),
                integer(qint64(std::llround(shown))), numberFont, grey);
        }
        if (i < labels.size())
            drawCentred(p, QRectF(cx - band / 2, plot.bottom() + 4, band, labelHeight - 4), labels[i], labelFont, grey);
    }
}

// A ring of segments (0 at the top, clockwise) with a caption and a value in its centre, and a legend
// to its right.
void paintRing(QPainter& p, const QRectF& area, const QList<int>& counts, const QStringList& labels,
    const QString& caption, const QString& value, int valuePixelSize, double reveal)
{
    const QList<RingSegment> segments = ringSegments(counts);
    // The ring and the legend both take their colours from colourOf by row index, so a row's dot
    // matches its segment and the top row stands out in both.
    const int top = topIndex(counts);
    auto colourOf
        = [&](int i) { return i == top ? Palette::uiWarn().resolved() : Palette::uiInk().resolved(ringShade(i)); };
    // The stroke's centre line is the 106 px circle; half the stroke lies outside it, so the circle
    // stands that far in from the area's edge.
    const double side = kRingSide;
    // Half the stroke, 8 px, is left free on the left, so the painted ring starts exactly at the
    // area's edge. In a canvas 122 high the same 8 px remain above and below the circle.
    const QRectF ringBox(area.left() + kRingStroke / 2, area.center().y() - side / 2, side, side);
    const QRectF& stroke = ringBox;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // Both ends are scaled, so the whole ring unrolls clockwise from the top instead of each
        // segment growing in its own place. At a reveal of 0.5 a segment from 0.5 to 1 is drawn
        // from 0.25 to 0.5.
        const double start = segments[i].start * reveal;
        const double end = segments[i].end * reveal;
        // A row without a share of the ring, and the whole ring at a reveal of 0, has no arc to
        // draw.
        if (end <= start)
            continue;
        // Flat caps end the stroke exactly at the segment's angle; round or square ones would
        // reach 8 px into the neighbours.
        QPen pen(colourOf(int(i)), kRingStroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
        const int startAngle = int(std::lround((90 - start * 360) * 16));
        // The minus sign makes the arc run clockwise. A segment from 0.25 to 0.5 starts at (90 -
        // 90) * 16 = 0, three o'clock, and spans -90 * 16 = -1440, which ends at six o'clock.
        const int span = -int(std::lround((end - start) * 360 * 16));
        // One segment holding all the notes is a closed circle and is drawn as one, with no ends
        // to meet. The small tolerance absorbs rounding in the fractions; during the rise the same
        // segment is still an arc.
        if (end - start >= 1.0 - 1e-9)
            p.drawEllipse(stroke);
        else
            p.drawArc(stroke, startAngle, span);
    }
    const QFont captionFont = chartFont(9, QFont::Bold, 1);
    const QFont valueFont = chartFont(valuePixelSize, QFont::Bold);
    const double ch = QFontMetricsF(captionFont).height();
    const double vh = QFontMetricsF(valueFont).height();
    // Caption and value are centred as one block of two lines, so their shared middle, not the
    // value's, sits at the ring's centre.
    const double y0 = ringBox.center().y() - (ch + vh) / 2;
    drawCentred(p, QRectF(ringBox.left(), y0, side, ch), caption, captionFont, Palette::uiWarn().resolved());
    drawCentred(p, QRectF(ringBox.left(), y0 + ch, side, vh), value, valueFont, Palette::uiInk().resolved());

    // Legend: one row per input row, 7 apart.
    const QFont labelFont = chartFont(11, QFont::DemiBold);
    const QFont countFont = chartFont(11, QFont::Bold);
    const double rowHeight = QFontMetricsF(labelFont).height();
    // The circle's right side is 8 px inside the painted ring, so 18 from it leaves a visible gap
    // of 10.
    const double legendLeft = ringBox.right() + 18;
    const double legendWidth = std::max(70.0, area.right() - legendLeft);
    // There is one gap fewer than rows: four rows take 4 row heights + 21. The lower bound of 0
    // keeps an empty list from counting a gap of -7.
    const double total = counts.size() * rowHeight + std::max<qsizetype>(0, counts.size() - 1) * 7;
    double y = area.center().y() - total / 2;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const QRectF row(legendLeft, y, legendWidth, rowHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(colourOf(int(i)));
        p.drawEllipse(QRectF(row.left(), row.center().y() - 4, 8, 8));
        p.setFont(labelFont);
        p.setPen(Palette::uiInk().resolved());
        // The 16 px inset is the dot's 8 plus a gap of 8. The count is then drawn right-aligned in
        // the same, uninset row.
        p.drawText(
            row.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i < labels.size() ? labels[i] : QString());
        p.setFont(countFont);
        p.setPen(Palette::uiMidGray().resolved());
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, integer(counts[i]));
        y += rowHeight + 7;
    }
    p.setBrush(Qt::NoBrush);
}

} // namespace

// ---- Ring charts ----

TimeOfDayChart::TimeOfDayChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "КОГДА ВЫ ГОВОРИТЕ"), kEmptyHeight, 600, parent)
{
}

// The rows must be stored before the height is chosen, because hasData reads them. The canvas is
// 122 high with a ring and 110 with the placeholder, so the card's height can change here.
void TimeOfDayChart::setData(const QList<TimeOfDayStat>& stats, const QString& peak)
{
    m_stats = stats;
    m_peak = peak;
    setChartHeight(hasData() ? kRingExtent : kEmptyHeight);
    dataChanged();
}

bool TimeOfDayChart::hasData() const
{
    return std::any_of(m_stats.begin(), m_stats.end(), [](const TimeOfDayStat& s) { return s.count != 0; });
}

// Looks the stored text up in the string tables on each call, as paintChart does for the labels. A
// text without an entry comes back unchanged.
QString TimeOfDayChart::centreText() const
{
    return QCoreApplication::translate("Brimvel", m_peak.toUtf8().constData());
}

// Uses the same choice as paintRing, so the index reported here is the row painted in the warning
// colour.
int TimeOfDayChart::highlighted() const
{
    QList<int> counts;
    for (const auto& s : m_stats)
        counts << s.count;
    return ChartGeometry::topIndex(counts);
}

void TimeOfDayChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    QList<int> counts;
    QStringList labels;
    for (const auto& s : m_stats) {
        counts << s.count;
        labels << QCoreApplication::translate("Brimvel", s.label.toUtf8().constData());
    }
    paintRing(p, area, counts, labels, QCoreApplication::translate("Brimvel", "ПИК"), centreText(), 16, reveal);
}

SizeDonutChart::SizeDonutChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "РАЗМЕР ЗАМЕТКИ"), kEmptyHeight, 600, parent)
{
}

void SizeDonutChart::setData(const QList<SizeBucketStat>& buckets)
{
    m_buckets = buckets;
    setChartHeight(hasData() ? kRingExtent : kEmptyHeight);
    dataChanged();
}

bool SizeDonutChart::hasData() const
{
    return std::any_of(m_buckets.begin(), m_buckets.end(), [](const SizeBucketStat& s) { return s.count != 0; });
}

// The qualified call is needed: inside the class the plain name finds this method, which takes no
// arguments, and hides the function of the same name.
int SizeDonutChart::topIndex() const
{
    QList<int> counts;
    for (const auto& s : m_buckets)
        counts << s.count;
    return ChartGeometry::topIndex(counts);
}

// The bounds check covers an empty list, for which there is no label to read; the centre value is
// then empty.
QString SizeDonutChart::centreText() const
{
    const int top = topIndex();
    return top < m_buckets.size() ? m_buckets[top].label : QString();
}

void SizeDonutChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    QList<int> counts;
    QStringList labels;
    for (const auto& s : m_buckets) {
        counts << s.count;
        // The size labels go in as they are, without the table lookup that the time-of-day labels
        // get.
        labels << s.label;
    }
    paintRing(p, area, counts, labels, QCoreApplication::translate("Brimvel", "ЧАЩЕ"), centreText(), 15, reveal);
}

// ---- Tempo ----

TempoChart::TempoChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "ВАШ ТЕМП"), 110, 500, parent)
    , m_picker(new UIDropdownPicker)
{
    m_picker->setOptions({
        { QCoreApplication::translate("Brimvel", "Символы"), QString(), int(TempoMetric::Chars) },
        { QCoreApplication::translate("Brimvel", "Минуты"), QString(), int(TempoMetric::Minutes) },
        { QCoreApplication::translate("Brimvel", "Скорость"), QString(), int(TempoMetric::Speed) },
    });
    // Set before the connection below is made, so the initial choice does not come back through
    // setMetric.
    m_picker->setSelection(int(TempoMetric::Chars));
    m_picker->setMinWidth(120);
    m_picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTrailing(m_picker);
    connect(m_picker, &UIDropdownPicker::selectionChanged, this,
        [this](const QVariant& v) { setMetric(TempoMetric(v.toInt())); });
}

void TempoChart::setData(const QList<TimelinePoint>& points)
{
    m_points = points;
    dataChanged();
}

void TempoChart::setMetric(TempoMetric metric)
{
    if (metric == m_metric)
        return;
    // Stored before the picker is updated: if the picker announces the new selection, the nested
    // setMetric call finds the metric already current and returns. Callers other than the picker
    // thus keep the two in step as well.
    m_metric = metric;
    m_picker->setSelection(int(metric));
    dataChanged();
}

// Gives one value per point in the points' order, so an index here is also the note's position on
// the x axis.
QList<double> TempoChart::values() const
{
    QList<double> out;
    for (const auto& pt : m_points) {
        switch (m_metric) {
        case TempoMetric::Chars:
            out << double(pt.chars);
            break;
        case TempoMetric::Minutes:
            out << pt.minutes;
            break;
        case TempoMetric::Speed:
            out << pt.speedup;
            break;
        }
    }
    return out;
}

void TempoChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    const QList<double> full = values();
    const auto [lo, hi] = autoDomain(full);
    // The inset of 4 leaves room for the dots of radius 2 and for half of the line's width at the
    // outermost points.
    const QRectF plot = area.adjusted(4, 4, -4, -4);
    const LinearScale x { 0, double(full.size() - 1), plot.left(), plot.right() };
    const LinearScale y { lo, hi, plot.bottom(), plot.top() };
    QList<QPointF> pts;
    // Only the height is scaled by the reveal; the x positions are final from the first frame, so
    // the curve lifts without sliding sideways.
    for (qsizetype i = 0; i < full.size(); ++i)
        pts << QPointF(x.map(double(i)), y.map(full[i] * reveal));
    const QPainterPath curve = monotoneCurve(pts);
    // The fill is closed at the zero value's height, taken from the scale, and not at the plot's
    // lower edge, so it stays right for whatever lower bound the domain has.
    p.fillPath(areaUnder(curve, y.map(0)), Palette::uiInk().resolved(0.12));
    p.setPen(QPen(Palette::uiInk().resolved(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::uiInk().resolved());
    for (const QPointF& pt : pts)
        p.drawEllipse(pt, 2, 2);
}

// ---- Weekday rhythm and weekly trend ----

WeekdayRhythmChart::WeekdayRhythmChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "РИТМ НЕДЕЛИ"), 120, 500, parent)
{
}

void WeekdayRhythmChart::setData(const QList<DayTrendStat>& days)
{
    m_days = days;
    dataChanged();
}

bool WeekdayRhythmChart::hasData() const
{
    return std::any_of(m_days.begin(), m_days.end(), [](const DayTrendStat& d) { return d.count != 0; });
}

// Describes the chart at rest rather than the current frame: the factor is 0 until the rise has
// ended and 1 from then on. A day with 3 notes gives "0" before that and "3" after, while a day
// without notes gives an empty text in both states.
QStringList WeekdayRhythmChart::annotations() const
{
    QStringList out;
    const double r = revealed() && !isRevealRunning() ? 1.0 : 0.0;
    for (const auto& d : m_days)
        out << (d.count >= 1 ? integer(std::llround(d.count * r)) : QString());
    return out;
}

void WeekdayRhythmChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    QStringList labels;
    QList<qint64> values;
    for (const auto& d : m_days) {
        labels << d.day;
        values << d.count;
    }
    paintCategoryBars(p, area, labels, values, reveal, 10);
}

WeeklyTrendChart::WeeklyTrendChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "НЕДЕЛЬНЫЙ ТРЕНД"), 120, 500, parent)
    , m_picker(new UISegmented)
{
    contentLayout()->setSpacing(16);
    m_picker->setSegments({ { QCoreApplication::translate("Brimvel", "Заметки"), int(TrendMetric::Notes) },
        { QCoreApplication::translate("Brimvel", "Символы"), int(TrendMetric::Characters) } });
    m_picker->setSelection(int(TrendMetric::Notes));
    m_picker->setFixedWidth(160);
    setTrailing(m_picker);
    connect(m_picker, &UISegmented::picked, this, [this](const QVariant& v) { setMetric(TrendMetric(v.toInt())); });
}

void WeeklyTrendChart::setData(const QList<DayTrendStat>& rows)
{
    m_rows = rows;
    dataChanged();
}

void WeeklyTrendChart::setMetric(TrendMetric metric)
{
    if (metric == m_metric)
        return;
    // The metric changes before the picker does, so a selection signal arriving in between would
    // end at the check above.
    m_metric = metric;
    m_picker->setSelection(int(metric));
    // A new measure is a new chart: drawn at its values, not morphed from the old bars.
    dataChanged();
}

QList<qint64> WeeklyTrendChart::values() const
{
    QList<qint64> out;
    // The count is widened to match the characters, so both measures leave as the same 64-bit type
    // that the bar painter expects.
    for (const auto& r : m_rows)
        out << (m_metric == TrendMetric::Notes ? qint64(r.count) : r.chars);
    return out;
}

// Here the scaled number decides, unlike in the weekday chart: before the rise has ended the
// factor is 0 and every text is empty, even for days with notes. Afterwards 5 gives "5" and 0
// stays empty.
QStringList WeeklyTrendChart::annotations() const
{
    QStringList out;
    const double r = revealed() && !isRevealRunning() ? 1.0 : 0.0;
    for (qint64 v : values()) {
        const qint64 shown = std::llround(v * r);
        out << (shown >= 1 ? integer(shown) : QString());
    }
    return out;
}

void WeeklyTrendChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    QStringList labels;
    for (const auto& r : m_rows)
        labels << r.day;
    paintCategoryBars(p, area, labels, values(), reveal, 11);
}

// ---- Activity ----

ActivityChart::ActivityChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "АКТИВНОСТЬ"), 210, 650, parent)
    , m_total(new TextItem(QStringLiteral("0"), 12, QFont::Bold, 0, Palette::uiInk()))
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_total);
    layout->addWidget(
        new TextItem(QCoreApplication::translate("Brimvel", "ЗАМЕТОК"), 10, QFont::Bold, 0.6, Palette::uiMidGray()));
    setTrailing(row);
}

void ActivityChart::setData(const QList<ActivityPoint>& points, StatsRange range)
{
    m_points = points;
    m_range = range;
    // The total is built from the stored points, so it has to follow their assignment.
    m_total->setText(totalText());
    dataChanged();
}

bool ActivityChart::hasData() const
{
    return std::any_of(m_points.begin(), m_points.end(), [](const ActivityPoint& a) { return a.count != 0; });
}

// Starts from 0, which is also the answer for an empty list; the painter takes 0 as no peak to
// mark.
int ActivityChart::peak() const
{
    int best = 0;
    for (const auto& a : m_points)
        best = std::max(best, a.count);
    return best;
}

QString ActivityChart::totalText() const
{
    qint64 total = 0;
    for (const auto& a : m_points)
        total += a.count;
    return integer(total);
}

double ActivityChart::scaleTop() const
{
    return activityScaleTop(peak());
}

QStringList ActivityChart::dateLabels() const
{
    // A mark for each day of a week, every 7 days of a month and every 14 of the longest view.
    // paintChart repeats this choice for the positions and pairs them with these texts by index,
    // so both must change together.
    const int stride = m_range == StatsRange::Week ? 1 : (m_range == StatsRange::Month ? 7 : 14);
    QStringList out;
    const QLocale locale;
    // Day and month names follow the application's default locale, not the language of the string
    // tables; in English a label reads like "5 Mar".
    for (int i : strideMarks(int(m_points.size()), stride))
        out << locale.toString(m_points[i].date.date(), QStringLiteral("d MMM"));
    return out;
}

void ActivityChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    const QFont axisFont = chartFont(9, QFont::DemiBold);
    const double axisHeight = QFontMetricsF(axisFont).height() + 4;
    const QColor grey = Palette::uiMidGray().resolved();
    // 10 of free space above, 8 on the trailing side; the value labels take the leading edge.
    const double yLabelWidth = QFontMetricsF(axisFont).horizontalAdvance(QStringLiteral("000")) + 6;
    // The left strip is as wide as three digits plus 6. The axis numbers are right-aligned in the
    // digits' part, and the 6 remain as the gap to the grid lines.
    const QRectF plot = area.adjusted(yLabelWidth, 10, -8, -axisHeight);
    const double top = scaleTop();
    const LinearScale y { 0, top, plot.bottom(), plot.top() };
    const qsizetype n = m_points.size();
    // With a single day the domain would run from 0 to 0; the lower bound of 1 keeps its length
    // above zero and puts that day at the left edge.
    const LinearScale x { 0, double(std::max<qsizetype>(n - 1, 1)), plot.left(), plot.right() };

    for (double v : niceTicks(0, top, 4)) {
        const double yy = y.map(v);
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        // Notes come in whole numbers, so a tick such as 0.5 gets its grid line but no text.
        if (v == std::floor(v)) {
            p.setFont(axisFont);
            p.setPen(grey);
            p.drawText(QRectF(area.left(), yy - 8, yLabelWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                integer(qint64(v)));
        }
    }

    QList<QPointF> pts;
    for (qsizetype i = 0; i < n; ++i)
        pts << QPointF(x.map(double(i)), y.map(m_points[i].count * reveal));
    const QPainterPath curve = catmullRomCurve(pts, 0.5);
    // The gradient spans the whole plot rather than the curve's own height, so a low day starts
    // fainter than a peak does, and the fill fades out at the zero line.
    QLinearGradient fill(0, plot.top(), 0, plot.bottom());
    fill.setColorAt(0, Palette::uiInk().resolved(0.35));
    fill.setColorAt(1, Palette::uiInk().resolved(0));
    // A smooth curve may swing a little below a day without notes: nothing is drawn under the zero line.
    p.save();
    // The clip ends 1 px below the zero line, which keeps the lower half of the 2 px line visible
    // on days without notes.
    p.setClipRect(QRectF(area.left(), area.top(), area.width(), plot.bottom() + 1 - area.top()));
    p.fillPath(areaUnder(curve, plot.bottom()), fill);
    p.setPen(QPen(Palette::uiInk().resolved(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // Lifts the clip again; with it still set, the date labels below the plot would not appear.
    p.restore();

    // Date labels every `stride` days.
    const int stride = m_range == StatsRange::Week ? 1 : (m_range == StatsRange::Month ? 7 : 14);
    const QStringList labels = dateLabels();
    const QList<int> marks = strideMarks(int(n), stride);
    for (qsizetype k = 0; k < marks.size() && k < labels.size(); ++k) {
        // Centred under its day, but kept inside the card.
        const double w = QFontMetricsF(axisFont).horizontalAdvance(labels[k]) + 2;
        // The last day lies 8 px inside the area, so a label 34 wide centred under it would reach
        // 9 px past the edge. The clamp moves it left until it ends at the edge.
        const double left = std::clamp(x.map(marks[k]) - w / 2, area.left(), area.right() - w);
        drawCentred(p, QRectF(left, plot.bottom() + 4, w, axisHeight - 4), labels[k], axisFont, grey);
    }

    // Every day that ties for the peak: a warning dot with the number on a dark capsule above it.
    const int pk = peak();
    if (pk > 0) {
        const QFont numberFont = chartFont(10, QFont::Bold);
        const QFontMetricsF fm(numberFont);
        const QString text = integer(pk);
        for (qsizetype i = 0; i < n; ++i) {
            if (m_points[i].count != pk)
                continue;
            // The point already carries the reveal, so the dot and its capsule ride up with the
            // curve. The number is the final peak from the first frame and does not count up.
            const QPointF c = pts[i];
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::uiWarn().resolved());
            p.drawEllipse(c, 5, 5);
            const QSizeF box(fm.horizontalAdvance(text) + 8, fm.height() + 4);
            // The capsule's lower edge is 8 above the day's point, which leaves 3 px over the dot
            // of radius 5. Half its height as the corner radius makes the ends round.
            const QRectF capsule(c.x() - box.width() / 2, c.y() - 8 - box.height(), box.width(), box.height());
            // Black at 153 of 255, which is 60% opaque; unlike the other colours here it does not
            // come from the palette, so it stays the same in each appearance.
            p.setBrush(QColor(0, 0, 0, 153));
            p.drawRoundedRect(capsule, box.height() / 2, box.height() / 2);
            drawCentred(p, capsule, text, numberFont, Palette::uiWarn().resolved());
        }
        p.setBrush(Qt::NoBrush);
    }
}

// ---- Recent notes ----

RecentNotesChart::RecentNotesChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "ПОСЛЕДНИЕ ЗАМЕТКИ"), 120, 500, parent)
    , m_total(new TextItem(QStringLiteral("0"), 20, QFont::Bold, 0, Palette::uiInk()))
{
    contentLayout()->setSpacing(12);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new TextItem(QCoreApplication::translate("Brimvel", "СИМВОЛОВ"), 10, QFont::Bold, 0.6, Palette::uiMidGray()));
    layout->addWidget(m_total);
    setTrailing(row);

    auto* footer = new QWidget;
    auto* fl = new QHBoxLayout(footer);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(4);
    // The two captions name the ends of the axis and rely on the points being ordered oldest
    // first, since the painter draws them from left to right as given.
    fl->addWidget(new TextItem(
        QCoreApplication::translate("Brimvel", "НАЧАЛО ПЕРИОДА"), 9, QFont::Medium, 0, Palette::uiMidGray()));
    fl->addStretch(1);
    fl->addWidget(
        new TextItem(QCoreApplication::translate("Brimvel", "СЕЙЧАС"), 9, QFont::Medium, 0, Palette::uiMidGray()));
    addFooter(footer);
}

void RecentNotesChart::setData(const QList<TimelinePoint>& points)
{
    m_points = points;
    m_total->setText(totalText());
    dataChanged();
}

// Goes by characters, not by the number of points: notes without text alone have no bars to draw
// and show the placeholder.
bool RecentNotesChart::hasData() const
{
    return std::any_of(m_points.begin(), m_points.end(), [](const TimelinePoint& t) { return t.chars != 0; });
}

std::optional<int> RecentNotesChart::peakIndex() const
{
    QList<qint64> chars;
    for (const auto& t : m_points)
        chars << t.chars;
    // Qualified because this method's own name hides the function, as with topIndex in the size
    // chart.
    return ChartGeometry::peakIndex(chars);
}

QString RecentNotesChart::totalText() const
{
    qint64 total = 0;
    for (const auto& t : m_points)
        total += t.chars;
    return integer(total);
}

void RecentNotesChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    QList<double> full;
    for (const auto& t : m_points)
        full << double(t.chars);
    const auto [lo, hi] = autoDomain(full);
    const LinearScale y { lo, hi, area.bottom(), area.top() };
    const qsizetype n = m_points.size();
    // The lower bound of 1 avoids dividing by zero for an empty list, for which the loop below
    // then draws nothing.
    const double band = area.width() / std::max<qsizetype>(n, 1);
    const std::optional<int> peak = peakIndex();
    for (qsizetype i = 0; i < n; ++i) {
        const double top = y.map(full[i] * reveal);
        const double cx = area.left() + band * (i + 0.5);
        // The bars stay 5 px wide however many notes there are; only the spacing changes. With 48
        // notes in an area of 480 each band is 10 wide, so bars and gaps are equal.
        const QRectF bar(cx - 2.5, top, 5, area.bottom() - top);
        // An empty optional equals no index, so without a peak all bars keep the ordinary colour.
        const QColor colour = peak == int(i) ? Palette::uiWarn().resolved() : Palette::uiInk().resolved(0.55);
        p.fillPath(roundedBar(bar, 1.5), colour);
    }
}

// ---- Level ----

LevelProgressChart::LevelProgressChart(QWidget* parent)
    : ChartCard(QCoreApplication::translate("Brimvel", "ПРОГРЕСС К УРОВНЮ"), 58, 700, parent)
{
}

// The canvas height depends on the new state, so it is set again with each change. The count's
// line height is rounded up, because cutting off its fraction could clip the text.
void LevelProgressChart::setData(const LevelProgress& progress)
{
    m_progress = progress;
    // At the top level only the count and the closing line remain: no room is kept for the bar.
    setChartHeight(progress.isMaxed ? int(std::ceil(QFontMetricsF(chartFont(30, QFont::Bold)).height())) : 58);
    dataChanged();
}

// Each arg() call fills the lowest marker still left, so the words, the number and the level name
// must be passed in this order. The last two go in together, which keeps a percent sign in the
// first of them from being read as a marker for the second.
QString LevelProgressChart::remainingLine() const
{
    if (m_progress.isMaxed)
        return QCoreApplication::translate("Brimvel", "ВЫ ДОСТИГЛИ ВЕРШИНЫ");
    //: The way to the next level: "ОСТАЛОСЬ 9 ДО ЛЮБИТЕЛЬ"; the words are looked up on their own.
    return QCoreApplication::translate("Brimvel", "%1 %2 %3 %4")
        .arg(QCoreApplication::translate("Brimvel", "ОСТАЛОСЬ"))
        .arg(levelRemaining(m_progress.current, m_progress.nextThreshold))
        .arg(QCoreApplication::translate("Brimvel", "ДО"), m_progress.nextLevel);
}

// Gives the bar at rest: it is computed for a fraction of 0 until the rise has ended and for the
// full one afterwards, with no values in between. The canvas width is the same width that
// paintChart receives as its area.
std::pair<double, double> LevelProgressChart::barGeometry() const
{
    const double f = revealed() && !isRevealRunning()
        ? levelFraction(m_progress.current, m_progress.nextThreshold, m_progress.isMaxed)
        : 0.0;
    const LevelBar bar = levelBar(canvas()->width(), f);
    return { bar.fillWidth, bar.markerX };
}

void LevelProgressChart::paintChart(QPainter& p, const QRectF& area, double reveal)
{
    const QFont bigFont = chartFont(30, QFont::Bold);
    const QFontMetricsF big(bigFont);
    const QString current = integer(m_progress.current);
    // The count, the threshold and the remaining line differ in size but share this baseline, so
    // they read as one line.
    const double baseline = area.top() + big.ascent();
    drawText(p, QPointF(area.left(), baseline), current, bigFont, Palette::uiInk().resolved());
    const double afterCount = area.left() + big.horizontalAdvance(current) + (m_progress.isMaxed ? 10 : 6);
    if (m_progress.isMaxed) {
        const QFont lineFont = chartFont(10, QFont::Bold, 0.8);
        p.setFont(lineFont);
        p.setPen(Palette::uiWarn().resolved());
        p.drawText(QRectF(afterCount, area.top(), area.width(), big.height()), Qt::AlignLeft | Qt::AlignVCenter,
            remainingLine());
        // Ends before the bar, because at the top level the canvas is only as high as the count's
        // line.
        return;
    }
    drawText(p, QPointF(afterCount, baseline), QStringLiteral("/ ") + integer(m_progress.nextThreshold),
        chartFont(13, QFont::Normal), Palette::uiMidGray().resolved());
    const QFont lineFont = chartFont(10, QFont::Bold, 0.5);
    const QString line = remainingLine();
    // Right-aligned by subtracting the text's measured width. It has to be measured with the same
    // spaced font it is drawn in, or the end would miss the edge.
    drawText(p, QPointF(area.right() - QFontMetricsF(lineFont).horizontalAdvance(line), baseline), line, lineFont,
        Palette::uiWarn().resolved());

    // The bar: a track, the fill and the marker.
    const double barTop = area.top() + big.height() + 12;
    const double w = area.width();
    // Only the bar takes part in the rise; the texts above show their final values at once. A
    // fraction of 0.4 at a reveal of 0.5 is laid out as 0.2, so fill and marker move together.
    const double f = levelFraction(m_progress.current, m_progress.nextThreshold, m_progress.isMaxed) * reveal;
    const LevelBar bar = levelBar(w, f);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::uiInk().resolved(0.1));
    p.drawRoundedRect(QRectF(area.left(), barTop, w, 6), 3, 3);
    p.setBrush(Palette::uiInk().resolved());
    p.drawRoundedRect(QRectF(area.left(), barTop, bar.fillWidth, 6), 3, 3);
    // The marker starts level with the track but is 9 high against its 6, so it hangs 3 px below.
    p.fillRect(QRectF(area.left() + bar.markerX, barTop, 2, 9), Palette::uiWarn().resolved());
    p.setBrush(Qt::NoBrush);
}
