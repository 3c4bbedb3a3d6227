#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

// A wait with an owner, one-shot or repeating, used like a QTimer. In the app
// it runs on a QTimer; while a ManualTime is installed (tests) it runs on that
// manual time line instead, so that seconds of waiting pass at once. Deleting
// the owner deletes the timer and with it any pending call.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *owner = nullptr);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int ms) { m_interval = std::max(0, ms); }
    bool isSingleShot() const { return m_singleShot; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }

    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }
    // Milliseconds until the next timeout; -1 when not active.
    int remainingTime() const;

    // Runs `call` once after `ms`, unless `owner` is gone by then.
    static Timer *singleShot(QObject *owner, int ms, std::function<void()> call);

signals:
    void timeout();

private:
    friend class ManualTime;
    void fire();

    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0; // on the manual time line
    QTimer *m_qtimer = nullptr;
};
