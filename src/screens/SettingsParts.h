#pragma once

#include "common/DynamicColor.h"

#include <QFont>
#include <QWidget>

class PlainLabel;
class QHBoxLayout;

// The small building blocks the settings page and its sections share.
namespace SettingsParts {

// A 1-pixel hairline across the available width.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

PlainLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const DynamicColor& color);
// 11 px bold mid-grey.
PlainLabel* cardHeader(const QString& text);
// 13 px medium ink.
PlainLabel* rowTitle(const QString& text);
// 11 px mid-grey.
PlainLabel* rowSubtitle(const QString& text);
// A title over a subtitle (spacing 2).
QWidget* titleStack(QWidget* title, QWidget* subtitle);
// Title, stretch, trailing controls; items centred vertically.
QWidget* row(QWidget* leading, const QList<QWidget*>& trailing);

} // namespace SettingsParts
