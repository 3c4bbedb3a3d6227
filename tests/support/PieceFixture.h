#pragma once

#include "platform/core/ManualTime.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewController.h"
#include "tests/support/ShownWindow.h"

#include <QTimeZone>

#include <gtest/gtest.h>

// A shown phone window with one page, time on a manual time line and
// animations on, so that fades and moves can be looked at mid-way.
class PieceFixture : public testing::Test
{
protected:
    PieceFixture()
        : time(QDateTime(QDate(2024, 5, 10), QTime(12, 0), QTimeZone("Asia/Shanghai")))
    {
        ViewController::setAnimationsEnabled(true);
        window->setRootViewController(page);
        EXPECT_TRUE(showUntilAppeared(window));
    }

    ~PieceFixture() override { ViewController::setAnimationsEnabled(false); }

    template <typename T>
    QList<T *> shown() const
    {
        QList<T *> out;
        for (T *w : window->findChildren<T *>()) {
            if (w->isVisible())
                out.append(w);
        }
        return out;
    }

    ManualTime time;
    AppWindow *window = new AppWindow;
    ViewController *page = new ViewController;
};
