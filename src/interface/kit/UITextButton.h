#pragma once

#include "common/DynamicColor.h"

#include <QAbstractButton>

// The kit's pill-shaped text buttons (13 px medium title, radius 18, so the ends are fully round), in
// the tactile style. The three looks are the subclasses UIPrimaryButton, UIOutlineButton and
// UIDestructiveButton. The title is shown as plain text; callers pass it already translated.
class UITextButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Primary, Outline, Destructive };

    UITextButton(Kind kind, const QString& title, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colours of the current appearance (exposed for the kit's tests).
    QColor textColor() const;
    QColor fillColor() const;
    QColor outlineColor() const; // invalid when there is no outline

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int horizontalInset() const { return m_kind == Kind::Primary ? 16 : 14; }
    Kind m_kind;
};
