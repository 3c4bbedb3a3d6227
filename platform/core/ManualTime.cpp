#include "platform/core/ManualTime.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

namespace {
ManualTime *installed = nullptr;
} // namespace

ManualTime::ManualTime(const QDateTime &start)
    : m_start(start.isValid() ? start : Clock::now())
{
    Q_ASSERT(!installed);
    installed = this;
    Clock::setNow([this] { return now(); });
}

ManualTime::~ManualTime()
{
    for (Timer *timer : std::as_const(m_timers))
        timer->m_active = false;
    installed = nullptr;
    Clock::reset();
}

ManualTime *ManualTime::current() { return installed; }

void ManualTime::schedule(Timer *timer)
{
    if (!m_timers.contains(timer))
        m_timers.append(timer);
}

void ManualTime::unschedule(Timer *timer) { m_timers.removeAll(timer); }

void ManualTime::track(QAbstractAnimation *animation) { m_animations.append(animation); }

qint64 ManualTime::nextDue() const
{
    // Time jumps from one moment that matters to the next: a timer's
    // timeout or an animation's end (an animation's value depends only on
    // its current time, so nothing is lost in between).
    qint64 due = std::numeric_limits<qint64>::max();
    for (const Timer *timer : m_timers)
        due = std::min(due, timer->m_due);
    for (const auto &animation : m_animations) {
        if (animation && animation->state() == QAbstractAnimation::Paused && animation->totalDuration() >= 0)
            due = std::min(due, m_elapsed + animation->totalDuration() - animation->currentTime());
    }
    return due;
}

void ManualTime::stepAnimations(qint64 delta)
{
    const auto running = m_animations;
    for (const auto &animation : running) {
        if (!animation || animation->state() != QAbstractAnimation::Paused)
            continue;
        animation->setCurrentTime(int(animation->currentTime() + delta));
    }
    m_animations.removeIf([](const QPointer<QAbstractAnimation> &a) {
        return !a || a->state() == QAbstractAnimation::Stopped;
    });
}

void ManualTime::advance(qint64 ms)
{
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    QCoreApplication::processEvents();
    while (true) {
        const qint64 step = std::min(target, std::max(m_elapsed, nextDue()));
        const qint64 delta = step - m_elapsed;
        m_elapsed = step;
        // Even a step of nothing ends the animations that are at their end.
        stepAnimations(delta);
        // Fire every timer that is due now, earliest first; a timer started by
        // one of them waits for its own moment.
        while (true) {
            Timer *next = nullptr;
            for (Timer *timer : std::as_const(m_timers)) {
                if (timer->m_due <= m_elapsed && (!next || timer->m_due < next->m_due))
                    next = timer;
            }
            if (!next)
                break;
            if (next->m_singleShot)
                m_timers.removeAll(next);
            else
                next->m_due = m_elapsed + std::max(1, next->m_interval);
            next->fire();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (m_elapsed >= target)
            break;
    }
}
