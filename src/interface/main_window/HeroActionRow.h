#pragma once

#include <QAbstractButton>

// A large action row of the welcome pane: an icon tile, a title with a one-line subtitle, a badge
// (shown verbatim, such as a shortcut) and a chevron; the whole row is one button. Title and subtitle
// are given already translated.
class HeroActionRow : public QAbstractButton {
    Q_OBJECT
public:
    HeroActionRow(const QString& icon, const QString& badge, const QString& title, const QString& subtitle,
        QWidget* parent = nullptr);

    void setBadge(const QString& badge);
    QString badge() const { return m_badge; }
    QString title() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_badge;
    QString m_subtitle;
};
