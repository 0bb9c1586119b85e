#pragma once

#include <QWidget>

class QVBoxLayout;

// A surface that frames its content: paper fill, radius 24, hairline outline, 20 px of space on every
// side. The content is not clipped to the rounded corners.
class UICard : public QWidget {
    Q_OBJECT
public:
    explicit UICard(QWidget* content = nullptr, QWidget* parent = nullptr);

    // Replaces the content (the card takes ownership); null leaves the card empty.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // For cards that stack several widgets.
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
