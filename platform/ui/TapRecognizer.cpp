#include "platform/ui/TapRecognizer.h"

#include "platform/core/Timer.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Whether a list the press landed in was still moving: the press stops it.
bool stopsAMovingList(QObject *watched)
{
    for (auto *widget = qobject_cast<QWidget *>(watched); widget; widget = widget->parentWidget()) {
        if (auto *table = qobject_cast<TableView *>(widget); table && table->isDecelerating())
            return true;
    }
    return false;
}

} // namespace

TapRecognizer::TapRecognizer(QWidget *view, Action tapped)
    : QObject(view)
    , m_view(view)
    , m_tapped(std::move(tapped))
    , m_holdTimer(new Timer(this))
{
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer, &Timer::timeout, this, &TapRecognizer::held);
    // The press may land on any widget inside the view and move or end over
    // another, so the application's mouse events are watched.
    qApp->installEventFilter(this);
}

TapRecognizer::~TapRecognizer()
{
    qApp->removeEventFilter(this);
}

bool TapRecognizer::isInView(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && m_view && (widget == m_view || m_view->isAncestorOf(widget));
}

void TapRecognizer::pressed(QObject *watched, const QPoint &global, quint64 timestamp)
{
    m_pressed = true;
    m_pressGlobal = global;
    m_pressTimestamp = timestamp;
    m_isTap = !stopsAMovingList(watched);
    if (m_isTap && m_holdMs > 0)
        m_holdTimer->start(m_holdMs);
}

void TapRecognizer::held()
{
    if (!m_pressed || !m_isTap || !m_view)
        return;
    m_isTap = false;
    if (m_tapped)
        m_tapped(m_view->mapFromGlobal(m_pressGlobal)); // may delete this
}

bool TapRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        // A press passed on to the parents of the widget it landed on is the
        // same press, seen again outside the view.
        const bool again = m_pressed && mouse->timestamp() == m_pressTimestamp && global == m_pressGlobal;
        if (again)
            return false;
        if (mouse->button() == Qt::LeftButton && isInView(watched))
            pressed(watched, global, mouse->timestamp());
        else
            m_pressed = false;
        if (!m_pressed)
            m_holdTimer->stop();
        return false;
    }
    if (!m_pressed || !qobject_cast<QWidget *>(watched))
        return false;
    if ((global - m_pressGlobal).manhattanLength() > QGuiApplication::styleHints()->startDragDistance()) {
        m_isTap = false;
        m_holdTimer->stop();
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        m_pressed = false;
        m_holdTimer->stop();
        const QPoint at = m_view ? m_view->mapFromGlobal(global) : QPoint();
        if (m_isTap && m_view && m_view->rect().contains(at) && m_tapped)
            m_tapped(at);
    }
    return false;
}
