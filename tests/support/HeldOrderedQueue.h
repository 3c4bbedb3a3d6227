#pragma once

#include "platform/core/BackgroundQueue.h"

#include <QSemaphore>

#include <memory>

// Holds the background queue's ordered work until released (or destroyed),
// so that a test sees what the app does on the GUI thread while the work it
// handed off waits.
class HeldOrderedQueue
{
public:
    HeldOrderedQueue()
    {
        BackgroundQueue::startInOrder([gate = m_gate] { gate->acquire(); });
    }
    ~HeldOrderedQueue() { release(); }
    HeldOrderedQueue(const HeldOrderedQueue &) = delete;
    HeldOrderedQueue &operator=(const HeldOrderedQueue &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate->release();
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};
