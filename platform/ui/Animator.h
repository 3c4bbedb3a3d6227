#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QVariantAnimation>

#include <functional>

// Starts the animations of the page pieces. With animations off (tests of
// pages) an animation jumps to its end at once, running its finish handlers;
// under a ManualTime it steps on the manual time line; otherwise it runs as
// usual.
class Animator
{
public:
    static void start(QAbstractAnimation *animation,
                      QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

    // Runs `step` with values from `from` to `to` over `ms` (`loops` times,
    // -1 for ever), then `done`; owned by `owner` and freed when it stops.
    static QVariantAnimation *animate(QObject *owner, qreal from, qreal to, int ms, const QEasingCurve &curve,
                                      std::function<void(qreal)> step, std::function<void()> done = {},
                                      int loops = 1);

    // The phone's standard timing curves (cubic Béziers).
    static QEasingCurve easeIn();    // (0.42, 0, 1, 1)
    static QEasingCurve easeOut();   // (0, 0, 0.58, 1)
    static QEasingCurve easeInOut(); // (0.42, 0, 0.58, 1)
};
