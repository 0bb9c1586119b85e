#pragma once

#include "platform/ActiveWindow.h"
#include "platform/TextInputBackend.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// Types a dictated text into another application without the clipboard: through the accessibility
// bus where the focused object takes it, else as key events in chunks, with rules for some
// applications. Insertions run one after another on a worker thread of their own.
namespace DirectDictationInput {

// How one insertion ended.
enum class Insertion {
    Accessibility, // the focused object took the text over the accessibility bus
    KeyEvents, // typed as key events, every chunk
    FocusChanged, // the target lost the focus; what was typed before stays
    EventUnavailable, // a key event could not be made
};
// The log line's words for a result ("accessibility bus", "Unicode keyboard events", …).
QString logText(Insertion result);

struct Rules {
    bool accessibilityAttempt = true;
    bool keyUpCarriesText = true;
    bool paced = false;
    bool operator==(const Rules&) const = default;
};
Rules rulesFor(const ActiveWindow& target, bool webEditor);

// A Chromium-based browser or an Electron application (a web editor).
bool usesChromium(const ActiveWindow& app);
// Chunks of at most 20 UTF-16 units, never splitting a surrogate pair.
QStringList unicodeChunks(const QString& text);

// One insertion, synchronous, over the given back end.
Insertion insertWith(TextInputBackend& backend, const QString& text, const ActiveWindow& target, bool webEditor);

using BackendFactory = std::function<std::unique_ptr<TextInputBackend>()>;
// Queues an insertion behind any running one; `done` gets the result on the main thread while
// `context` lives. Without a factory the X11 back end is used.
void insert(const QString& text, const ActiveWindow& target, bool webEditor, QObject* context,
    std::function<void(Insertion)> done, BackendFactory factory = {});

} // namespace DirectDictationInput
