#pragma once

#include "common/SerialQueue.h"
#include "platform/ActiveWindow.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class DeliverySystem;
class Reporter;
struct EngineFlags;

// Delivery of a dictation into the application that had the focus when the recording stopped: activate
// it if needed, check that its focused element takes text, then paste (the clipboard and the paste keys)
// or type it (direct input). What can wait on another program, the focused element's lookup over the
// accessibility bus and the wait for released modifiers before the paste keys, runs on the delivery
// worker, one delivery after another; the rest runs on the main thread.
class TextDelivery : public QObject {
    Q_OBJECT
public:
    struct Links {
        std::shared_ptr<DeliverySystem> system;
        Reporter& reporter;
        const EngineFlags& flags;
    };
    explicit TextDelivery(Links links, QObject* parent = nullptr);
    // Lets the deliveries handed to the worker finish.
    ~TextDelivery() override;

    // Delivers `text` to `target` (nothing without a target, or when auto-paste is off).
    void deliver(const std::optional<ActiveWindow>& target, const QString& text);

Q_SIGNALS:
    // A delivery's steps after the activation delay are done: skipped, pasted, or handed to direct input
    // (whose result is logged later). Main thread.
    void ended();

private:
    void handOver(const ActiveWindow& target, const QString& text);
    void afterLookup(const ActiveWindow& target, const QString& text, bool webEditor, bool acceptsText);

    std::shared_ptr<DeliverySystem> m_system;
    Reporter& m_reporter;
    const EngineFlags& m_flags;
    // Declared last: drained first when the part goes.
    SerialQueue m_worker { QStringLiteral("com.brimvel.delivery") };
};
