/*
 * Keeps a record of cut texts in dynamic properties on the widget itself, so no registry is needed
 * and the record goes away with the widget. Painting code reports through elided or mark, and
 * cutTexts and drawsText read the result back.
 */
#include "interface/kit/TextFit.h"

#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <cmath>

namespace {
// Per slot: the text shown cut there, or an empty text when it fitted.
constexpr const char* kCutProperty = "_brimvel_cutTexts";
constexpr const char* kCutAllowedProperty = "_brimvel_cutAllowed";
} // namespace

QString TextFit::elided(QWidget* owner, const QFontMetricsF& metrics, const QString& text, qreal width, int slot)
{
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    mark(owner, text, shown != text, slot);
    return shown;
}

void TextFit::mark(QWidget* owner, const QString& text, bool cut, int slot)
{
    // A widget passed to allowCut stores nothing from then on.
    if (!owner || owner->property(kCutAllowedProperty).toBool())
        return;
    const QVariant stored = owner->property(kCutProperty);
    QVariantMap bySlot = stored.toMap();
    const QString key = QString::number(slot);
    const QString value = cut ? text : QString();
    // An empty entry still tells that the widget shows text of its own.
    if (stored.isValid() && bySlot.contains(key) && bySlot.value(key).toString() == value)
        return;
    // Reached only when the entry changed: setProperty sends the widget an event, and mark may run
    // at every paint.
    bySlot.insert(key, value);
    owner->setProperty(kCutProperty, bySlot);
}

void TextFit::allowCut(QWidget* widget)
{
    widget->setProperty(kCutAllowedProperty, true);
    // An invalid value removes the property, so earlier marks vanish and drawsText becomes false.
    widget->setProperty(kCutProperty, QVariant());
}

QStringList TextFit::cutTexts(const QWidget* widget)
{
    QStringList texts;
    const QVariantMap bySlot = widget->property(kCutProperty).toMap();
    for (const QVariant& text : bySlot) {
        if (!text.toString().isEmpty())
            texts << text.toString();
    }
    return texts;
}

bool TextFit::drawsText(const QWidget* widget)
{
    return widget->property(kCutProperty).isValid();
}

int TextFit::widthFor(const QFontMetricsF& metrics, const QString& text)
{
    // 40.2 becomes 41; rounding down would leave the text slightly too wide for its place.
    return int(std::ceil(metrics.horizontalAdvance(text)));
}
