/*
 * Inserts a text into the target application, either through the accessibility bus or as key
 * events cut into small chunks. insert() queues the work on a single-thread pool, where
 * insertWith() picks the rules for the target, tries accessibility if they allow it, and otherwise
 * types chunk by chunk. The active window is checked again before each chunk, so typing stops when
 * the focus moves. The result goes back to the application object's thread through its event
 * queue.
 */
#include "platform/DirectDictationInput.h"

#include "platform/DeliveryRules.h"
#include "platform/x11/X11TextInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace DirectDictationInput {

namespace {

    constexpr qsizetype kChunkUnits = 20;
    constexpr int kPaceMs = 10;

    QThreadPool& serialPool()
    {
        // One thread: a second dictation's text waits for the first instead of interleaving with it.
        static QThreadPool* pool = [] {
            auto* p = new QThreadPool;
            p->setMaxThreadCount(1);
            // A negative expiry time keeps the idle thread alive between insertions.
            p->setExpiryTimeout(-1);
            return p;
        }();
        return *pool;
    }

} // namespace

Rules rulesFor(const ActiveWindow& target, bool webEditor)
{
    // The values are accessibility attempt, text on key release and pacing. The first match wins,
    // so these two applications keep their own rules even when webEditor is set.
    if (DeliveryRules::isTelegram(target))
        return { false, false, false };
    if (DeliveryRules::isOneMe(target))
        return { false, false, true };
    if (webEditor)
        return { false, true, false };
    return { true, true, false };
}

bool usesChromium(const ActiveWindow& app)
{
    const QString cls = app.wmClass.toLower();
    const QString inst = app.wmInstance.toLower();
    if (cls.startsWith(QLatin1String("google-chrome")) || inst.startsWith(QLatin1String("google-chrome")))
        return true;
    if (cls == QLatin1String("chromium") || cls == QLatin1String("chromium-browser")
        || inst == QLatin1String("chromium") || inst == QLatin1String("chromium-browser"))
        return true;
    // Without an executable path, only the names above can identify the browser.
    if (app.executablePath.isEmpty())
        return false;
    // Electron applications (and Chromium builds under other names) carry Chromium's resource packs or
    // an Electron archive beside their executable.
    const QDir dir = QFileInfo(app.executablePath).dir();
    return dir.exists(QStringLiteral("chrome_100_percent.pak")) || dir.exists(QStringLiteral("resources/app.asar"))
        || dir.exists(QStringLiteral("resources/electron.asar"));
}

QStringList unicodeChunks(const QString& text)
{
    QStringList chunks;
    QString current;
    for (qsizetype i = 0; i < text.size();) {
        // A lone surrogate counts as one unit. With 19 units collected, an emoji made of a pair
        // gives 19 + 2 = 21, over the limit of 20, so the chunk closes at 19 and the pair opens
        // the next one.
        const qsizetype len
            = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (current.size() + len > kChunkUnits) {
            chunks << current;
            current.clear();
        }
        current += text.mid(i, len);
        i += len;
    }
    if (!current.isEmpty())
        chunks << current;
    return chunks;
}

QString logText(Insertion result)
{
    switch (result) {
    case Insertion::Accessibility:
        return QStringLiteral("accessibility bus");
    case Insertion::KeyEvents:
        return QStringLiteral("Unicode keyboard events");
    case Insertion::FocusChanged:
        return QStringLiteral("focus changed");
    case Insertion::EventUnavailable:
        return QStringLiteral("event unavailable");
    }
    return {};
}

Insertion insertWith(TextInputBackend& backend, const QString& text, const ActiveWindow& target, bool webEditor)
{
    if (!backend.isFrontmost(target))
        return Insertion::FocusChanged;
    const Rules rules = rulesFor(target, webEditor);
    if (rules.accessibilityAttempt && backend.insertThroughAccessibility(target, text))
        return Insertion::Accessibility;
    const QStringList chunks = unicodeChunks(text);
    // An empty text that gets this far yields no chunks: nothing is prepared or typed, and the
    // result is still KeyEvents.
    if (!chunks.isEmpty())
        backend.prepare(text);
    for (const QString& chunk : chunks) {
        if (!backend.isFrontmost(target))
            return Insertion::FocusChanged;
        if (!backend.postChunk(chunk, rules.keyUpCarriesText))
            return Insertion::EventUnavailable;
        // The pause follows the last chunk too, which also spaces it from the next queued
        // insertion.
        if (rules.paced)
            backend.pause(kPaceMs);
    }
    return Insertion::KeyEvents;
}

void insert(const QString& text, const ActiveWindow& target, bool webEditor, QObject* context,
    std::function<void(Insertion)> done, BackendFactory factory)
{
    // The worker only carries the guard along; it is tested in the queued call, on the application
    // object's thread. If the context is gone by then, the result is dropped.
    QPointer<QObject> guard(context);
    serialPool().start([text, target, webEditor, guard, done = std::move(done), factory = std::move(factory)] {
        Insertion result = Insertion::EventUnavailable;
        {
            std::unique_ptr<TextInputBackend> backend
                = factory ? factory() : std::unique_ptr<TextInputBackend>(new X11TextInput);
            result = insertWith(*backend, text, target, webEditor);
            // The back end gives borrowed key codes back as it goes, before the result is reported.
        }
        if (!done || !QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace DirectDictationInput
