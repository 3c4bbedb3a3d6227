#pragma once

#include "platform/core/ManualTime.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <functional>

// Drags sideways as a finger would, through the window system as the
// platform delivers input: a press at `start` (a point in `view`), `steps`
// even moves `msPerStep` apart on the manual time line to `dx` points
// sideways (right positive), and the release there after `holdMs` held still.
// A mouse drag, or a touch drag that the application turns into mouse events.
class FingerDrag
{
public:
    enum Kind { Mouse, Touch };

    static void drag(ManualTime &time, QWidget *view, QPoint start, int dx, int steps, int msPerStep,
                     Kind kind = Mouse, int holdMs = 0)
    {
        QWindow *window = view->window()->windowHandle();
        const QPoint from = window->mapFromGlobal(view->mapToGlobal(start));
        const auto at = [&](int i) { return from + QPoint(dx * i / steps, 0); };
        if (kind == Mouse)
            QTest::mousePress(window, Qt::LeftButton, {}, from);
        else
            QTest::touchEvent(window, touchScreen()).press(0, from);
        for (int i = 1; i <= steps; ++i) {
            time.advance(msPerStep);
            if (kind == Mouse)
                QTest::mouseMove(window, at(i));
            else
                QTest::touchEvent(window, touchScreen()).move(0, at(i));
        }
        time.advance(holdMs);
        if (kind == Mouse)
            QTest::mouseRelease(window, Qt::LeftButton, {}, at(steps));
        else
            QTest::touchEvent(window, touchScreen()).release(0, at(steps));
    }

    // A mouse drag by `delta` in `steps` even moves, then the release there;
    // `beforeRelease` runs with the finger still down at the end.
    static void dragBy(QWidget *view, QPoint start, QPoint delta, int steps = 4,
                       const std::function<void()> &beforeRelease = {})
    {
        QWindow *window = view->window()->windowHandle();
        const QPoint from = window->mapFromGlobal(view->mapToGlobal(start));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, from + delta * i / steps);
        if (beforeRelease)
            beforeRelease();
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + delta);
    }

    // A drag by `delta` from the middle of `view` (a button in `list`):
    // whether the list was dragging with the finger before the release.
    template <typename List>
    static bool listFollowsADragFrom(QWidget *view, const List *list, QPoint delta)
    {
        bool following = false;
        dragBy(view, view->rect().center(), delta, 4, [&] { following = list->isDragging(); });
        return following;
    }

    // A press at `at` in `view` held still for `ms` on the manual time line;
    // `whileHeld` runs then, before the release there.
    static void hold(ManualTime &time, QWidget *view, QPoint at, int ms, const std::function<void()> &whileHeld)
    {
        QWindow *window = view->window()->windowHandle();
        const QPoint point = window->mapFromGlobal(view->mapToGlobal(at));
        QTest::mousePress(window, Qt::LeftButton, {}, point);
        time.advance(ms);
        whileHeld();
        QTest::mouseRelease(window, Qt::LeftButton, {}, point);
    }

    // A mouse drag by `delta` in `steps` even moves and back the same way,
    // released where it was pressed: a drag, though it ends on its start.
    static void dragAndReturn(QWidget *view, QPoint start, QPoint delta, int steps = 4)
    {
        QWindow *window = view->window()->windowHandle();
        const QPoint from = window->mapFromGlobal(view->mapToGlobal(start));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 2 * steps; ++i)
            QTest::mouseMove(window, from + delta * (i <= steps ? i : 2 * steps - i) / steps);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from);
    }

    // A press and release at `at` in `view`, through the window.
    static void tap(QWidget *view, QPoint at)
    {
        QWindow *window = view->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(view->mapToGlobal(at)));
    }

    // One turn of the ordinary (vertical) wheel by `angle` (120 a notch,
    // negative toward the end) at `at` in `view`, offered to the widget
    // under the pointer and then to its parents until one accepts it, as
    // the application passes on the window system's wheel.
    static void wheel(QWidget *view, QPoint at, int angle)
    {
        QWidget *window = view->window();
        const QPoint inWindow = view->mapTo(window, at);
        QWidget *under = window->childAt(inWindow);
        for (QWidget *w = under ? under : view; w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(window, inWindow);
            QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            if (QCoreApplication::sendEvent(w, &event) && event.isAccepted())
                break;
        }
    }

private:
    static QPointingDevice *touchScreen()
    {
        static QPointingDevice *device = QTest::createTouchDevice();
        return device;
    }
};
