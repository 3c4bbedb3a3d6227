#include "platform/ui/TransientMessages.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <QWidget>

TransientMessages::TransientMessages(QWidget *window)
    : QObject(window)
    , m_timer(new Timer(this))
{
    setObjectName(QStringLiteral("transientMessages"));
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &TransientMessages::showWaiting);
}

TransientMessages *TransientMessages::of(QWidget *window)
{
    auto *messages = window->findChild<TransientMessages *>(QString(), Qt::FindDirectChildrenOnly);
    return messages ? messages : new TransientMessages(window);
}

void TransientMessages::show(QWidget *window, Kind kind, QObject *context, std::function<int()> show)
{
    if (!window)
        return;
    TransientMessages *messages = of(window);
    messages->m_waiting.append(Pending{kind, context, std::move(show)});
    messages->showWaiting();
}

void TransientMessages::ended(QWidget *window, Kind kind)
{
    auto *messages = window ? window->findChild<TransientMessages *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!messages)
        return;
    (kind == Mark ? messages->m_markEnds : messages->m_toastEnds) = 0;
    messages->showWaiting();
}

qint64 TransientMessages::freeAt(Kind kind) const
{
    return kind == Mark ? std::max(m_markEnds, m_toastEnds) : m_markEnds;
}

void TransientMessages::showWaiting()
{
    // In the order they came: a toast does not pass a mark that waits.
    while (!m_waiting.isEmpty()) {
        const Pending &next = m_waiting.first();
        if (!next.context) {
            m_waiting.removeFirst();
            continue;
        }
        const qint64 now = Clock::nowMs();
        const qint64 free = freeAt(next.kind);
        if (free > now) {
            m_timer->start(int(free - now));
            return;
        }
        const Pending shown = m_waiting.takeFirst();
        const qint64 ends = now + std::max(0, shown.show());
        qint64 &slot = shown.kind == Mark ? m_markEnds : m_toastEnds;
        slot = std::max(slot, ends);
    }
}
