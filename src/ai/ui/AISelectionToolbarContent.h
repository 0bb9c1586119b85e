#pragma once

#include "ai/AIPromptTemplate.h"

#include <QList>
#include <QWidget>
#include <functional>

class AISelectionToolbarRow;
class QScrollArea;

// What the selection toolbar shows: a header ("AI-действия с выделением" and a badge telling that only
// the selected passage is used), a hairline, and the templates' rows (hairlines between them) in a
// scroll area, 260 px wide, on paper with a hairline outline and corners of radius 14.
class AISelectionToolbarContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;

    AISelectionToolbarContent(const QList<AIPromptTemplate>& templates,
        std::function<void(const AIPromptTemplate&)> onPick, QWidget* parent = nullptr);

    // The height with every row laid out (before the panel limits it).
    int fittingHeight() const;
    // Shows the scroll bar only for rows that do not fit: one that showed while the panel was being laid
    // out would otherwise stay and narrow the rows.
    void setScrolls(bool scrolls);
    const QList<AISelectionToolbarRow*>& rows() const { return m_rows; }
    QWidget* header() const { return m_header; }
    QWidget* badge() const { return m_badge; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_header;
    QWidget* m_badge;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QList<AISelectionToolbarRow*> m_rows;
};
