#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <optional>

// Light or dark: which value of every palette colour is drawn. Read from, in this order: an override set
// by the program (the kit gallery), the environment variable BRIMVEL_APPEARANCE ("light" or "dark", for
// tests), the desktop portal's "org.freedesktop.appearance" "color-scheme" setting, and last the
// lightness of the application palette. Colours are resolved when they are painted, so `changed` only
// has to trigger a repaint.
class Appearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
public:
    enum class Scheme { Light, Dark };

    static Appearance& shared();

    // A separate instance (tests); `watchPortal` false skips the session bus.
    explicit Appearance(bool watchPortal = true, QObject* parent = nullptr);

    Scheme scheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == Scheme::Dark; }

    void setOverride(std::optional<Scheme> scheme);

    // The portal's value: 1 prefers dark, 2 prefers light, anything else states no preference.
    static std::optional<Scheme> fromPortalValue(uint value);
    // "light" or "dark", any case, blanks around; anything else is no choice.
    static std::optional<Scheme> fromEnvironmentText(const QByteArray& text);
    // Dark when the window text is lighter than the window background.
    static Scheme fromPalette(const QPalette& palette);

Q_SIGNALS:
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal();
    void setPortalValue(const QVariant& value);
    void recompute();

    std::optional<Scheme> m_override;
    std::optional<Scheme> m_environment;
    std::optional<Scheme> m_portal;
    Scheme m_scheme = Scheme::Light;
};
