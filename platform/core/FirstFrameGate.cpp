/*
 * A single shared flag: close() clears it, open() sets it and emits opened() only on a change, and
 * whenOpen runs work at once or waits for that signal.
 */
#include "platform/core/FirstFrameGate.h"

FirstFrameGate &FirstFrameGate::shared()
{
    static FirstFrameGate gate;
    return gate;
}

void FirstFrameGate::close()
{
    m_open = false;
}

void FirstFrameGate::open()
{
    if (m_open)
        return;
    m_open = true;
    emit opened();
}

void FirstFrameGate::abandon()
{
    // Connections are dropped before the flag is set, so work waiting on the gate never runs.
    disconnect(this, &FirstFrameGate::opened, nullptr, nullptr);
    m_open = true;
}

void FirstFrameGate::whenOpen(QObject *context, std::function<void()> work)
{
    if (m_open)
        work();
    else
        connect(this, &FirstFrameGate::opened, context, std::move(work), Qt::SingleShotConnection);
}
