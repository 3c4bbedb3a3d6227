#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>

// Starts the animations of the page pieces. With animations off (tests of
// pages) an animation jumps to its end at once, running its finish handlers;
// under a ManualTime it steps on the manual time line; otherwise it runs as
// usual.
class Animator
{
public:
    static void start(QAbstractAnimation *animation,
                      QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

    // The phone's standard timing curves (cubic Béziers).
    static QEasingCurve easeIn();    // (0.42, 0, 1, 1)
    static QEasingCurve easeOut();   // (0, 0, 0.58, 1)
    static QEasingCurve easeInOut(); // (0.42, 0, 0.58, 1)
};
