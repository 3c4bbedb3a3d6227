/*
 * Keeps one helper object per window, a direct child of it made on first need, that queues timed
 * messages and records until when marks and toasts cover the screen. The static entry points find
 * or make that helper, change its queue, hold or end times, and then call showWaiting. showWaiting
 * runs pending callbacks in arrival order until one has to wait; it then arms a single-shot timer
 * that calls showWaiting again at the moment the screen frees. A flag stops a callback that calls
 * back in from starting a nested pass. Apart from the queue, the helper keeps toast boxes over the
 * HUD and moves them off its text.
 */
#include "platform/ui/TransientMessages.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/PopupOverlay.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

// Parented to the window, so the helper and its queue are deleted with it; the timer belongs to
// the helper.
TransientMessages::TransientMessages(QWidget *window)
    : QObject(window)
    , m_timer(new Timer(this))
{
    setObjectName(QStringLiteral("transientMessages"));
    // One pending wake at most: showWaiting restarts it with the current wait whenever the head of
    // the queue must wait.
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &TransientMessages::showWaiting);
}

TransientMessages *TransientMessages::of(QWidget *window)
{
    // Only direct children count, so a helper belonging to a widget nested inside the window is
    // never taken for the window's own.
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
    // Never makes a helper: without one nothing waits. A zero end time lets freeAt report that
    // kind free at once; Toast and ToastAfterProgress both clear the toast slot.
    auto *messages = window ? window->findChild<TransientMessages *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!messages)
        return;
    (kind == Mark ? messages->m_markEnds : messages->m_toastEnds) = 0;
    messages->showWaiting();
}

void TransientMessages::setHeld(QWidget *window, bool held)
{
    if (!window)
        return;
    auto *messages = window->findChild<TransientMessages *>(QString(), Qt::FindDirectChildrenOnly);
    // Releasing a hold needs no helper, so only a hold makes one.
    if (!messages && !held)
        return;
    messages = messages ? messages : of(window);
    // An unchanged hold leaves the queue as it is, so there is nothing to run again.
    if (messages->m_held == held)
        return;
    messages->m_held = held;
    messages->showWaiting();
}

void TransientMessages::keepOverHud(QWidget *window, QWidget *widget)
{
    if (!window || !widget)
        return;
    TransientMessages *messages = of(window);
    // Boxes already deleted are dropped here, so the list does not grow with every toast.
    messages->m_overHud.removeIf([](const QPointer<QWidget> &kept) { return kept.isNull(); });
    messages->m_overHud.append(widget);
    messages->placeClearOfHudText(widget);
    widget->raise();
    // Over the HUD, under a question: its buttons take the first tap.
    PopupOverlay::keepShownOnTop(window);
}

void TransientMessages::hudShown(QWidget *window, const QRectF &text)
{
    auto *messages = window ? window->findChild<TransientMessages *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A null text rect with no helper has nothing to place.
    if (!messages && text.isNull())
        return;
    messages = messages ? messages : of(window);
    messages->m_hudText = text;
    messages->m_overHud.removeIf([](const QPointer<QWidget> &kept) { return kept.isNull(); });
    // In the order they came, so a later toast stays over an earlier one.
    for (const QPointer<QWidget> &kept : std::as_const(messages->m_overHud)) {
        messages->placeClearOfHudText(kept);
        kept->raise();
    }
    PopupOverlay::keepShownOnTop(window);
}

void TransientMessages::placeClearOfHudText(QWidget *widget) const
{
    // A toast drawn across the HUD's lines leaves neither readable.
    constexpr int kGap = 6;
    // Rounded outward to whole pixels. For example, text at y 100 with height 40 gives bottom 139,
    // so the box goes at 146; with a box 40 high in a 160-high window, 186 passes the bottom and
    // the box goes to 100 − 6 − 40 = 54.
    const QRect text = m_hudText.toAlignedRect();
    if (text.isEmpty() || !widget->geometry().intersects(text))
        return;
    // Without a parent the height is 0, so below never fits and the box is put above.
    const int windowHeight = widget->parentWidget() ? widget->parentWidget()->height() : 0;
    int top = text.bottom() + 1 + kGap;
    if (top + widget->height() > windowHeight)
        top = std::max(0, text.top() - kGap - widget->height());
    widget->move(widget->x(), top);
}

qsizetype TransientMessages::nextIndex() const
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        // While held, ToastAfterProgress entries are skipped but keep their place for when the
        // hold ends.
        if (!m_held || m_waiting.at(i).kind != ToastAfterProgress)
            return i;
    }
    return -1;
}

qint64 TransientMessages::freeAt(Kind kind) const
{
    // A mark waits for the later of both slots; either kind of toast waits only for the mark. With
    // a mark ending at 5000 and a toast at 8000, a mark is free at 8000 and a toast at 5000.
    return kind == Mark ? std::max(m_markEnds, m_toastEnds) : m_markEnds;
}

void TransientMessages::showWaiting()
{
    // A message shown below may change the HUD (and so the hold): the loop
    // that shows it looks again, not a second one inside it.
    if (m_showing)
        return;
    // Restores false on every return, including the early one inside the loop.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // In the order they came: a toast does not pass a mark that waits.
    m_waiting.removeIf([](const Pending &pending) { return !pending.context; });
    // The index is looked up again after each callback, which may have changed the hold through
    // setHeld.
    for (qsizetype index = nextIndex(); index >= 0; index = nextIndex()) {
        const qint64 now = Clock::nowMs();
        const qint64 free = freeAt(m_waiting.at(index).kind);
        if (free > now) {
            // With free at 1500 and now at 1200 the timer runs 300 ms. The entry and all after it
            // stay queued.
            m_timer->start(int(free - now));
            return;
        }
        const Pending shown = m_waiting.takeAt(index);
        // Its context may have died during an earlier callback in this same pass.
        if (!shown.context)
            continue;
        const qint64 ends = now + std::max(0, shown.show());
        qint64 &slot = shown.kind == Mark ? m_markEnds : m_toastEnds;
        // Only ever moves later, so a short message does not cut short one already up in the same
        // slot.
        slot = std::max(slot, ends);
    }
}
