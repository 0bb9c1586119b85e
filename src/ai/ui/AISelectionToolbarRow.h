#pragma once

#include "ai/AIPromptTemplate.h"

#include <QAbstractButton>

// One template in the selection toolbar: its symbol (12 px medium, accent at 85 %, in a 16 px frame),
// its title (12 px medium, ink, one line, looked up in the string tables), and a chevron (9 px bold,
// accent at 60 %) that shows only under the pointer, which also lays the canvas colour under the row.
// 30 px high, insets 10, spacing 10, the pressed look of the kit.
class AISelectionToolbarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit AISelectionToolbarRow(const AIPromptTemplate& promptTemplate, QWidget* parent = nullptr);

    const AIPromptTemplate& promptTemplate() const { return m_template; }
    bool isHovered() const { return m_hover; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AIPromptTemplate m_template;
    bool m_hover = false;
};
