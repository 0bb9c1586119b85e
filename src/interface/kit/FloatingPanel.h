#pragma once

#include "common/MotionAnimation.h"

#include <QWidget>

// The base of the kit's floating panels (dropdown lists, the selection toolbar): a frameless top-level
// window that stays on top and is shown without taking the keyboard focus (never a Qt::Popup, which
// would grab the mouse and keyboard). While presented it closes itself on
//   - a press of any mouse button in another of our windows (an application event filter),
//   - a left or right press in another application (XInput2 raw button events, selected only while a
//     panel is presented),
//   - Escape in our application,
// and lets every one of those events go on to its target. It fades in (0.12 s) and out (0.1 s). Without
// a compositor (bare X) its rounded corners come from a window mask.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(QWidget* parent = nullptr);
    ~FloatingPanel() override;

    // Shows the panel where it stands now and starts watching. Nothing happens when already presented.
    void present();
    // Stops watching, starts the fade-out and emits `dismissed` once. The window hides when the fade
    // ends (and is deleted then, with setDeleteWhenHidden); without `fade`, at once. Nothing happens when
    // not presented.
    void dismiss(bool fade = true);
    bool isPresented() const { return m_presented; }

    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    // The visible shape's rectangle when it is smaller than the window (default: the whole window).
    void setShapeRect(const QRect& rect);
    void setDismissOnOutsideClick(bool on) { m_outsideClick = on; }
    void setDismissOnEscape(bool on) { m_escape = on; }
    void setDeleteWhenHidden(bool on) { m_deleteWhenHidden = on; }

    // True where windows can be translucent (a compositor runs, or not on X11).
    static bool canBeTranslucent();

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRawButton(int button);
    void stopWatching();
    void updateMask();

    MotionAnimation m_fade;
    qreal m_radius = 12.0;
    QRect m_shapeRect;
    bool m_presented = false;
    bool m_watching = false;
    bool m_outsideClick = true;
    bool m_escape = true;
    bool m_deleteWhenHidden = false;
    bool m_translucent = true;
};
