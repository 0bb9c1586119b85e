#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <optional>

// A client of the accessibility bus (AT-SPI2) on a private connection. Every call carries an explicit
// timeout. Use it off the GUI thread, or only for other processes: calling our own windows through
// the bus from the GUI thread would wait on ourselves.
class AtspiClient {
public:
    explicit AtspiClient(int timeoutMs = 400);
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    bool isAvailable() const { return m_connected; }

    struct FocusedObject {
        QString busName;
        QString path;
        QString roleName; // the bus's role name: "text", "entry", "push button", "frame", …
        QString toolkit; // the application's toolkit name ("Qt", "GTK", …)
        bool editable = false; // EDITABLE and not READ_ONLY
        bool hasEditableText = false; // offers the EditableText interface
    };
    // The focused object of the process `pid`: its window in state ACTIVE, then the object in state
    // FOCUSED below it. Nothing when the process has no accessible application or no focus.
    std::optional<FocusedObject> focusedObject(qint64 pid);

    // Replaces the selection (or inserts at the caret) of the process's focused editable text.
    bool insertText(qint64 pid, const QString& text);

    // State bits (index into the two 32-bit words of GetState).
    static constexpr int StateActive = 1;
    static constexpr int StateEditable = 7;
    static constexpr int StateFocused = 12;
    static constexpr int StateReadOnly = 43;

private:
    struct Ref {
        QString bus;
        QString path;
    };
    QList<Ref> children(const Ref& ref);
    std::optional<quint64> states(const Ref& ref);
    std::optional<Ref> findFocused(const Ref& ref, int depth, int& budget);
    QVariant property(const Ref& ref, const QString& interface, const QString& name);

    QElapsedTimer m_walk;
    QString m_name;
    QDBusConnection m_bus;
    bool m_connected = false;
    int m_timeoutMs;
};
