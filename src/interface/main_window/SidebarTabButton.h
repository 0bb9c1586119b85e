#pragma once

#include <QAbstractButton>

// A tab of the sidebar: symbol and title spanning the sidebar's width; the active tab is filled with
// ink and written in paper colour. The title is given already translated.
class SidebarTabButton : public QAbstractButton {
    Q_OBJECT
public:
    SidebarTabButton(const QString& title, const QString& icon, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    QString icon() const { return m_icon; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    bool m_active = false;
};
