#include "interface/kit/TextFit.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
constexpr const char* kCutProperty = "_brimvel_cutTexts";
constexpr const char* kCutAllowedProperty = "_brimvel_cutAllowed";
} // namespace

QString TextFit::elided(QWidget* owner, const QFontMetricsF& metrics, const QString& text, qreal width)
{
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    mark(owner, text, shown != text);
    return shown;
}

void TextFit::mark(QWidget* owner, const QString& text, bool cut)
{
    if (!owner || text.isEmpty() || owner->property(kCutAllowedProperty).toBool())
        return;
    const QVariant stored = owner->property(kCutProperty);
    QStringList texts = stored.toStringList();
    // An empty list still tells that the widget shows text of its own.
    if (stored.isValid() && cut == texts.contains(text))
        return;
    if (cut)
        texts << text;
    else
        texts.removeAll(text);
    owner->setProperty(kCutProperty, texts);
}

void TextFit::allowCut(QWidget* widget)
{
    widget->setProperty(kCutAllowedProperty, true);
    widget->setProperty(kCutProperty, QVariant());
}

QStringList TextFit::cutTexts(const QWidget* widget)
{
    return widget->property(kCutProperty).toStringList();
}

bool TextFit::drawsText(const QWidget* widget)
{
    return widget->property(kCutProperty).isValid();
}

int TextFit::widthFor(const QFontMetricsF& metrics, const QString& text)
{
    return int(std::ceil(metrics.horizontalAdvance(text)));
}
