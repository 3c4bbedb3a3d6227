#include "platform/ui/LongPressRecognizer.h"

#include "platform/core/Timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

namespace {

// Where a taken release lands: outside any widget, so that none takes it as a tap.
const QPointF kFarAway(-100000, -100000);

bool isOnButton(QObject *watched)
{
    for (auto *widget = qobject_cast<QWidget *>(watched); widget; widget = widget->parentWidget()) {
        if (qobject_cast<QAbstractButton *>(widget))
            return true;
    }
    return false;
}

} // namespace

LongPressRecognizer::LongPressRecognizer(QWidget *view, Action began)
    : QObject(view)
    , m_view(view)
    , m_began(std::move(began))
    , m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        m_pressed = false;
        m_fired = true;
        if (m_view && m_began)
            m_began(m_view->mapFromGlobal(m_pressGlobal));
    });
    // The press may land on any widget inside the view (a cell, a label of
    // it), so the application's events are watched and those inside kept.
    qApp->installEventFilter(this);
}

bool LongPressRecognizer::isInView(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && m_view && (widget == m_view || m_view->isAncestorOf(widget));
}

bool LongPressRecognizer::takeRelease(QObject *watched, const QMouseEvent &release)
{
    m_fired = false;
    QMouseEvent away(QEvent::MouseButtonRelease, kFarAway, kFarAway, release.button(), release.buttons(),
                     release.modifiers());
    QCoreApplication::sendEvent(watched, &away);
    return true;
}

void LongPressRecognizer::cancel()
{
    m_pressed = false;
    m_timer->stop();
}

bool LongPressRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A new press anywhere: a release still owed by the last one is not taken.
        m_fired = false;
        if (isInView(watched) && m_view->isVisible() && !isOnButton(watched)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_pressGlobal = mouse->globalPosition().toPoint();
                m_pressed = true;
                m_timer->start(m_minimumMs);
            }
        }
        break;
    case QEvent::MouseMove:
        if (m_pressed) {
            const QPoint moved = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressGlobal;
            if (moved.manhattanLength() > kAllowableMovement)
                cancel();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_fired && qobject_cast<QWidget *>(watched))
            return takeRelease(watched, *static_cast<QMouseEvent *>(event));
        if (m_pressed)
            cancel();
        break;
    default:
        break;
    }
    return false;
}
