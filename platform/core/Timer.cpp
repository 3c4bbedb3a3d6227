/*
 * Runs each Timer either on a child QTimer, made on first real start, or, while a ManualTime is
 * current, on that manual time line, where start records the due moment and schedules the timer
 * there. start always stops first, so starting a running timer begins its wait again. stop and the
 * destructor unschedule it from the manual time line. fire clears the active flag of a one-shot
 * before emitting, so a slot may start it again.
 */
#include "platform/core/Timer.h"

#include "platform/core/ManualTime.h"

#include <QTimer>

Timer::Timer(QObject *owner)
    : QObject(owner)
{
}

Timer::~Timer()
{
    if (ManualTime *manual = ManualTime::current())
        manual->unschedule(this);
}

void Timer::start(int ms)
{
    setInterval(ms);
    start();
}

void Timer::start()
{
    stop();
    m_active = true;
    if (ManualTime *manual = ManualTime::current()) {
        m_due = manual->elapsed() + m_interval;
        manual->schedule(this);
        return;
    }
    if (!m_qtimer) {
        m_qtimer = new QTimer(this);
        connect(m_qtimer, &QTimer::timeout, this, &Timer::fire);
    }
    m_qtimer->setSingleShot(m_singleShot);
    m_qtimer->start(m_interval);
}

void Timer::stop()
{
    m_active = false;
    if (m_qtimer)
        m_qtimer->stop();
    if (ManualTime *manual = ManualTime::current())
        manual->unschedule(this);
}

int Timer::remainingTime() const
{
    if (!m_active)
        return -1;
    if (ManualTime *manual = ManualTime::current())
        return int(std::max<qint64>(0, m_due - manual->elapsed()));
    return m_qtimer ? m_qtimer->remainingTime() : -1;
}

void Timer::fire()
{
    if (m_singleShot)
        m_active = false;
    emit timeout();
}

Timer *Timer::singleShot(QObject *owner, int ms, std::function<void()> call)
{
    auto *timer = new Timer(owner);
    timer->setSingleShot(true);
    // The timer deletes itself later rather than at once, since it is still emitting when the call
    // runs.
    connect(timer, &Timer::timeout, timer, [timer, call = std::move(call)] {
        timer->deleteLater();
        call();
    });
    timer->start(ms);
    return timer;
}
