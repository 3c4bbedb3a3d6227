/*
 * Starts animations in one of three ways. With animations enabled and no ManualTime, start runs
 * them normally. Under a ManualTime, it pauses them and hands them over to be stepped. With
 * animations off, it jumps them straight to their end. animate builds a QVariantAnimation that
 * feeds step and calls done, and always routes it through start with DeleteWhenStopped. The easing
 * helpers build single-segment Bézier curves.
 */
#include "platform/ui/Animator.h"

#include "platform/core/ManualTime.h"
#include "platform/ui/ViewController.h"

void Animator::start(QAbstractAnimation *animation, QAbstractAnimation::DeletionPolicy policy)
{
    ManualTime *manual = ManualTime::current();
    if (!manual && ViewController::animationsEnabled()) {
        animation->start(policy);
        return;
    }
    // Paused animations are driven by setCurrentTime alone; reaching the end
    // stops them and emits finished as a running one would.
    animation->start(policy);
    // Started and then paused, so it is in the Paused state and follows setCurrentTime alone.
    animation->pause();
    if (manual && ViewController::animationsEnabled()) {
        manual->track(animation);
        return;
    }
    // Qt reports -1 as total duration for loop count -1.
    if (animation->totalDuration() < 0) {
        // An endless animation has no end to jump to: it shows its first frame.
        return;
    }
    // Example: 300 ms with 2 loops jumps to 600. That stops the animation, emits finished so done
    // runs, and a DeleteWhenStopped animation is deleted.
    animation->setCurrentTime(animation->totalDuration());
}

namespace {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve runs from the implied (0, 0) to (1, 1), with the two given control points.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve Animator::easeIn() { return bezier(0.42, 0, 1, 1); }
QEasingCurve Animator::easeOut() { return bezier(0, 0, 0.58, 1); }
QEasingCurve Animator::easeInOut() { return bezier(0.42, 0, 0.58, 1); }

QVariantAnimation *Animator::animate(QObject *owner, qreal from, qreal to, int ms, const QEasingCurve &curve,
                                     std::function<void(qreal)> step, std::function<void()> done, int loops)
{
    // Parented to owner, so the animation dies with it. Because owner is also the connection
    // context, step and done stop being called once owner is gone.
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->setLoopCount(loops);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant &value) { step(value.toReal()); });
    if (done)
        QObject::connect(animation, &QVariantAnimation::finished, owner, std::move(done));
    start(animation, QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
