#pragma once

#include "platform/ui/DragTracker.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QMouseEvent;
class QWheelEvent;

// Makes a scroll area's content follow a sideways drag and the ordinary
// wheel, as a phone's sideways strip does. A press anywhere over the area (a
// picture or a button inside it too) that moves sideways past the drag
// distance, further than up or down, drags the content; the widget that had
// the press then gets a release far outside itself, which ends its press
// without a tap or a click. A wheel turn, up or down as well as sideways,
// moves the content while it can move that way; at an end the turn goes on
// to what lies behind. The content stops at either end.
class SidewaysScroller : public QObject
{
public:
    explicit SidewaysScroller(QAbstractScrollArea *area);
    ~SidewaysScroller() override;

    bool isDragging() const { return m_drag.isDragging(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInside(QObject *watched) const;
    bool mouse(QObject *watched, QMouseEvent *event);
    bool wheel(QWheelEvent *event);
    void takePress(QObject *watched, const QMouseEvent &move);
    void scrollBy(int points);

    QPointer<QAbstractScrollArea> m_area;
    DragTracker m_drag;
    bool m_takingPress = false;
};
