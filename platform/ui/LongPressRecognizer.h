#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMouseEvent;
class Timer;

// A press-and-hold on a widget (or any widget inside it): when a press has
// been held for the minimum duration without moving further than the
// allowable movement, the action runs once, with the press point in the
// widget's coordinates. A release or a wider move before that ends the press
// without the action; a later press starts over. A press on a button inside
// the view is the button's own (its action may open a sheet while the finger
// is still down) and never becomes a long press. Once the action ran, the press's release is
// taken from the widget that had the press: it gets a release far outside
// itself instead, which ends its press as lifting the finger away would, so
// a row is not also tapped and a button not also clicked.
class LongPressRecognizer : public QObject
{
public:
    static constexpr int kDefaultMinimumPressMs = 500;
    static constexpr int kAllowableMovement = 10;

    using Action = std::function<void(const QPoint &point)>;

    LongPressRecognizer(QWidget *view, Action began);

    int minimumPressDuration() const { return m_minimumMs; }
    void setMinimumPressDuration(int ms) { m_minimumMs = ms; }
    QWidget *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInView(QObject *watched) const;
    void cancel();
    bool takeRelease(QObject *watched, const QMouseEvent &release);

    QPointer<QWidget> m_view;
    Action m_began;
    Timer *m_timer;
    int m_minimumMs = kDefaultMinimumPressMs;
    QPoint m_pressGlobal;
    bool m_pressed = false;
    bool m_fired = false;
};
