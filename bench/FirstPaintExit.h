#pragma once

#include "bench/FirstFrameStamp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>

// Ends the process once a shown window has painted its first frame: the
// first paint event of any widget in it is seen here (a page may cover the
// window itself). An event posted at high priority then comes right after
// the frame's paint events, before the work the program queued meanwhile;
// it prints the moment the frame was done (FirstFrameStamp), on the steady
// clock the benchmark reads too, and quits.
class FirstPaintExit : public QObject
{
public:
    explicit FirstPaintExit(QObject *parent = nullptr)
        : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window()->isVisible()) {
                m_seen = true;
                QCoreApplication::postEvent(this, new QEvent(kFrameDone), Qt::HighEventPriority);
            }
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != kFrameDone)
            return QObject::event(event);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%s%lld\n", FirstFrameStamp::kPrefix,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::quit();
        return true;
    }

private:
    static constexpr QEvent::Type kFrameDone = QEvent::Type(QEvent::User + 1);
    bool m_seen = false;
};
