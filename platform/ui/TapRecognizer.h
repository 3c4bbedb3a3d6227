#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class Timer;

// A tap on a widget (or on any widget inside it): a press and a release
// inside the view with the finger never further than the drag distance from
// where it went down. A press that moved further is a drag, whatever list
// under it follows the finger, and a press that stops a moving list only
// stops it: neither is a tap. The action gets the release point in the
// view's coordinates; it may delete the view.
// With a hold time, a press that is still a tap after that time acts then,
// at its press point, as a phone's list hands a touch held still to the
// view under it; its release then acts no more.
class TapRecognizer : public QObject
{
public:
    using Action = std::function<void(const QPoint &point)>;

    TapRecognizer(QWidget *view, Action tapped);
    ~TapRecognizer() override;

    QWidget *view() const { return m_view; }
    // 0 (the default): only the release acts.
    void setHoldMs(int ms) { m_holdMs = ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInView(QObject *watched) const;
    void pressed(QObject *watched, const QPoint &global, quint64 timestamp);
    void held();

    QPointer<QWidget> m_view;
    Action m_tapped;
    QPoint m_pressGlobal;
    quint64 m_pressTimestamp = 0;
    bool m_pressed = false;
    bool m_isTap = false;
    int m_holdMs = 0;
    Timer *m_holdTimer = nullptr;
};
