#pragma once

#include "common/DynamicColor.h"
#include "interface/kit/UICard.h"

#include <QFont>
#include <QVariantAnimation>
#include <QWidget>

class QHBoxLayout;

// One line of painted text in a kit colour, with letter spacing; colours resolve while painting, so an
// appearance change needs only a repaint.
class TextItem : public QWidget {
    Q_OBJECT
public:
    TextItem(const QString& text, int pixelSize, QFont::Weight weight, double tracking, const DynamicColor& color,
        QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const DynamicColor& color);
    void setOpacity(double opacity);
    // The text's baseline, from the widget's top.
    double baseline() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    DynamicColor m_color;
    double m_opacity = 1.0;
};

// Draws text with the given font at a baseline point, in a colour.
void drawText(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font, const QColor& color);
// Draws text centred in a rectangle.
void drawCentred(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color);
// A kit font with letter spacing in pixels.
QFont chartFont(int pixelSize, QFont::Weight weight, double tracking = 0);

// The once-only rise of a chart's marks: `revealed` turns true when the chart first comes on screen;
// with something to draw at that moment the marks rise from zero over `durationMs` (ease-out), otherwise
// (and for every later change of the figures) they are drawn at their values at once.
class Reveal : public QObject {
    Q_OBJECT
public:
    Reveal(int durationMs, QWidget* target);
    bool revealed() const { return m_revealed; }
    // 0 before the reveal, rising to 1 during it.
    double progress() const;
    void reveal(bool animate);
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

private:
    bool m_revealed = false;
    QVariantAnimation m_animation;
};

// The frame of a dashboard chart: a card holding the header line (the title in small capitals and an
// optional trailing widget) over the chart, or over "НЕТ ДАННЫХ" when the chart has nothing to draw.
// Subclasses paint the chart into the area below the header.
class ChartCard : public UICard {
    Q_OBJECT
public:
    ChartCard(const QString& title, int chartHeight, int revealMs, QWidget* parent = nullptr);

    QString title() const { return m_title->text(); }
    bool revealed() const { return m_reveal->revealed(); }
    bool isRevealRunning() const { return m_reveal->isRunning(); }
    // True while the chart draws its marks; false shows the placeholder.
    virtual bool hasData() const = 0;
    bool showsPlaceholder() const { return !hasData(); }
    QWidget* canvas() const { return m_canvas; }
    QWidget* trailing() const { return m_trailing; }

protected:
    // The header's trailing widget (taken over by the card).
    void setTrailing(QWidget* widget);
    // A row under the chart (the recent notes' footer).
    void addFooter(QWidget* widget);
    // Paints the chart into `area`, its marks scaled by `reveal` (0…1).
    virtual void paintChart(QPainter& p, const QRectF& area, double reveal) = 0;
    // Call after the data changed.
    void dataChanged();
    // The chart's area is this high from now on.
    void setChartHeight(int height);
    void showEvent(QShowEvent* event) override;

    friend class ChartCanvas;

private:
    TextItem* m_title;
    QHBoxLayout* m_header;
    QWidget* m_trailing = nullptr;
    QWidget* m_canvas;
    Reveal* m_reveal;
};
