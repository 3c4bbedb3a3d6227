#include "platform/ui/ListButtonAction.h"

#include "platform/core/Timer.h"
#include "platform/ui/TableView.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

ListButtonAction::ListButtonAction(QAbstractButton *button, std::function<void()> action, Acts acts)
    : QObject(button)
    , m_button(button)
    , m_action(std::move(action))
{
    if (acts == OnTapOrHold) {
        m_holdTimer = new Timer(this);
        m_holdTimer->setSingleShot(true);
        connect(m_holdTimer, &Timer::timeout, this, &ListButtonAction::held);
    }
    // A tap ends as the button's click; so do Space and click().
    connect(button, &QAbstractButton::clicked, this, [this] { m_action(); });
    button->installEventFilter(this);
}

bool ListButtonAction::eventFilter(QObject *watched, QEvent *event)
{
    // The type comes first: the button is still watched while it is being
    // destroyed (its focus goes), when it is no button any more to look at.
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        || watched != m_button)
        return false;
    return mouse(static_cast<QMouseEvent *>(event));
}

bool ListButtonAction::mouse(QMouseEvent *event)
{
    const QEvent::Type type = event->type();
    const QPoint global = event->globalPosition().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    if (type == QEvent::MouseButtonPress && left) {
        m_pressGlobal = global;
        m_isTap = true;
    } else if (type == QEvent::MouseMove
               && (global - m_pressGlobal).manhattanLength() > QGuiApplication::styleHints()->startDragDistance()) {
        m_isTap = false;
    }
    // The button keeps the press (its highlight), and the list under it
    // follows the same press, so that a drag from the button scrolls it.
    // The list may reuse the button's row while it follows, deleting it.
    const QPointer<QAbstractButton> button = m_button;
    const bool listTook = TableView::followPress(button, event);
    if (!button)
        return true;
    if (m_holdTimer) {
        if (type == QEvent::MouseButtonPress && left && !listTook)
            m_holdTimer->start(kHoldMs);
        else if (!m_isTap || listTook || type == QEvent::MouseButtonRelease)
            m_holdTimer->stop();
    }
    if (listTook) {
        // A press that stops a moving list does not press the button. Once
        // the list drags, the button lets go and takes neither the moves
        // (which would press it again over itself) nor the release.
        m_isTap = false;
        if (type != QEvent::MouseButtonPress)
            button->setDown(false);
        return true;
    }
    // A press that is no tap (moved too far, or acted on its hold) ends
    // without the button's click.
    if (type == QEvent::MouseButtonRelease && left && !m_isTap)
        button->setDown(false);
    return false;
}

void ListButtonAction::held()
{
    if (!m_isTap || !m_button || !m_button->isDown())
        return;
    // Held still, it acts now; its release then acts no more.
    m_isTap = false;
    m_action(); // may delete the button, and this with it
}
