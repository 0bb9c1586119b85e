/*
 * Builds the labels, title stacks, rows and dividers that give settings cards a uniform look. The
 * builders return widgets without a parent, which belong to the caller until a layout or parent
 * adopts them.
 */
#include "screens/SettingsParts.h"

#include "common/Palette.h"
#include "interface/kit/PlainLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace SettingsParts {

Divider::Divider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiHairline().resolved());
}

PlainLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const DynamicColor& color)
{
    auto* l = new PlainLabel(text);
    l->setPixelSize(pixelSize, weight);
    l->setColor(color);
    return l;
}

PlainLabel* cardHeader(const QString& text)
{
    return label(text, 11, QFont::Bold, Palette::uiMidGray());
}

PlainLabel* rowTitle(const QString& text)
{
    return label(text, 13, QFont::Medium, Palette::uiInk());
}

PlainLabel* rowSubtitle(const QString& text)
{
    return label(text, 11, QFont::Normal, Palette::uiMidGray());
}

// A null subtitle is allowed and leaves only the title; the title itself must not be null.
QWidget* titleStack(QWidget* title, QWidget* subtitle)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(title);
    if (subtitle)
        v->addWidget(subtitle);
    return w;
}

QWidget* row(QWidget* leading, const QList<QWidget*>& trailing)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Stretch 1 gives the leading widget all the spare width, which pushes the trailing controls
    // to the right edge at their own size.
    h->addWidget(leading, 1, Qt::AlignVCenter);
    for (QWidget* t : trailing)
        h->addWidget(t, 0, Qt::AlignVCenter);
    return w;
}

} // namespace SettingsParts
