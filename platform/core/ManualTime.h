#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>

class QAbstractAnimation;
class Timer;

// A manual time line for tests: while one is alive, Timers wait on it,
// animations started through Animator step on it, and Clock reads its start
// plus the time passed. advance() lets time pass at once, firing the timers
// and stepping the animations in the order their moments come.
class ManualTime
{
public:
    explicit ManualTime(const QDateTime &start = QDateTime());
    ~ManualTime();
    ManualTime(const ManualTime &) = delete;
    ManualTime &operator=(const ManualTime &) = delete;

    static ManualTime *current();

    // Milliseconds passed since this time line was made.
    qint64 elapsed() const { return m_elapsed; }
    QDateTime now() const { return m_start.addMSecs(m_elapsed); }
    void advance(qint64 ms);

private:
    friend class Timer;
    friend class Animator;
    void schedule(Timer *timer);
    void unschedule(Timer *timer);
    void track(QAbstractAnimation *animation);
    void stepAnimations(qint64 delta);
    qint64 nextDue() const;

    QDateTime m_start;
    qint64 m_elapsed = 0;
    QList<Timer *> m_timers;
    QList<QPointer<QAbstractAnimation>> m_animations;
};
