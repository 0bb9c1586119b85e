#pragma once

#include <QStringList>

class QWidget;

// Finds the texts a person sees cut on a screen: walks the shown widgets under a root and reports every
// label, button or kit widget whose text is elided, wider than its place, on fewer lines than it
// needs, or partly hidden by a parent. Paint the root first (grab() it): the kit's own widgets tell
// what they cut while they draw.
namespace TextFitCheck {

// One line per cut text: the widget's class, the text and why.
QStringList cutTexts(QWidget* root);

} // namespace TextFitCheck
