#include "platform/ui/LongPressRecognizer.h"

#include "platform/core/Timer.h"

#include <QApplication>
#include <QMouseEvent>

LongPressRecognizer::LongPressRecognizer(QWidget *view, Action began)
    : QObject(view)
    , m_view(view)
    , m_began(std::move(began))
    , m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        m_pressed = false;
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

void LongPressRecognizer::cancel()
{
    m_pressed = false;
    m_timer->stop();
}

bool LongPressRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isInView(watched) && m_view->isVisible()) {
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
        if (m_pressed)
            cancel();
        break;
    default:
        break;
    }
    return false;
}
