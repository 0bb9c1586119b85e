#pragma once

#include "common/DynamicColor.h"

#include <QWidget>

// A label for outside and user text: always plain text (never read as markup), wrapped at word
// boundaries (anywhere, for a word wider than the label) and cut to `maximumLines` lines, the last one
// ending in "…" when text remains. 0 lines means no limit. Colour from the kit palette.
class PlainLabel : public QWidget {
    Q_OBJECT
public:
    explicit PlainLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    void setColor(const DynamicColor& color);
    void setPixelSize(int pixelSize, QFont::Weight weight = QFont::Normal);
    void setAlignment(Qt::Alignment alignment);

    // The lines as shown at `width` (the last one elided when cut).
    QStringList visibleLines(int width) const;
    bool isElided(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        QStringList lines;
        bool elided = false;
    };
    Layout layoutFor(int width) const;

    QString m_text;
    int m_maxLines = 0;
    DynamicColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
};
