#pragma once

#include "platform/core/ManualTime.h"

#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

    // A mouse drag by `delta` in `steps` even moves, then the release there.
    static void dragBy(QWidget *view, QPoint start, QPoint delta, int steps = 4)
    {
        QWindow *window = view->window()->windowHandle();
        const QPoint from = window->mapFromGlobal(view->mapToGlobal(start));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, from + delta * i / steps);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + delta);
    }

    // A press and release at `at` in `view`, through the window.
    static void tap(QWidget *view, QPoint at)
    {
        QWindow *window = view->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(view->mapToGlobal(at)));
    }

private:
    static QPointingDevice *touchScreen()
    {
        static QPointingDevice *device = QTest::createTouchDevice();
        return device;
    }
};
