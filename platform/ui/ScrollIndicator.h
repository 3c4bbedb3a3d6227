#pragma once

#include <QWidget>

#include <functional>

class Timer;

// The thin bar at a scrolling view's right edge that shows which stretch of
// the content is in view while it moves. It hides half a second after it
// was last shown, later while `moving` says the content still moves.
class ScrollIndicator : public QWidget
{
    Q_OBJECT
public:
    ScrollIndicator(QWidget *view, std::function<bool()> moving);

    // Shows the bar for `visible` points of `content` seen `top` points below
    // the view's top, `progress` of the way (0 to 1) from start to end.
    void showFor(qreal top, qreal visible, qreal content, qreal progress);

private:
    Timer *m_hide;
};
