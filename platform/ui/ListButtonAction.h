#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QMouseEvent;
class Timer;

// The action of a button that sits in a scrolling list. A phone's list holds
// a touch back until it is not a swipe, so the button acts when the press
// ends as a tap, or once the finger has been held still for kHoldMs; a press
// that moves on past the drag distance is no tap, and one that drags is the
// list's: the list follows it, and the button shows itself released and
// does nothing. A press that stops a moving list only stops it. A button
// that acts when the finger lifts off it acts on the tap alone (TapOnly): a
// hold acts only when it ends as a tap. The button's own activation (its
// click, Space on it) acts too. Only the button's own events are watched.
// Owned by the button.
class ListButtonAction : public QObject
{
public:
    static constexpr int kHoldMs = 150;

    enum Acts { OnTapOrHold, TapOnly };

    ListButtonAction(QAbstractButton *button, std::function<void()> action, Acts acts = OnTapOrHold);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouse(QMouseEvent *event);
    void held();

    QPointer<QAbstractButton> m_button;
    std::function<void()> m_action;
    Timer *m_holdTimer = nullptr;
    QPoint m_pressGlobal;
    // The press on the button is still a tap: it has not moved past the
    // drag distance, stopped a moving list or acted on its hold.
    bool m_isTap = false;
};
