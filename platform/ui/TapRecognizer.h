#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

// A tap on a widget (or on any widget inside it): a press and a release
// inside the view with the finger never further than the drag distance from
// where it went down. A press that moved further is a drag, whatever list
// under it follows the finger, and a press that stops a moving list only
// stops it: neither is a tap. The action gets the release point in the
// view's coordinates; it may delete the view.
class TapRecognizer : public QObject
{
public:
    using Action = std::function<void(const QPoint &point)>;

    TapRecognizer(QWidget *view, Action tapped);
    ~TapRecognizer() override;

    QWidget *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInView(QObject *watched) const;
    void pressed(QObject *watched, const QPoint &global, quint64 timestamp);

    QPointer<QWidget> m_view;
    Action m_tapped;
    QPoint m_pressGlobal;
    quint64 m_pressTimestamp = 0;
    bool m_pressed = false;
    bool m_isTap = false;
};
