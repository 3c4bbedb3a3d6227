#include "platform/ui/ListButtonAction.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"

#include <QAbstractButton>
#include <QMouseEvent>

ListButtonAction::ListButtonAction(QAbstractButton *button, std::function<void()> action, Acts acts)
    : QObject(button)
    , m_button(button)
    , m_tap(new TapRecognizer(button, [this, action = std::move(action)](const QPoint &) {
        // A disabled button takes no press, though its presses are seen.
        if (m_button && m_button->isEnabled())
            action();
    }))
{
    if (acts == OnTapOrHold)
        m_tap->setHoldMs(kHoldMs);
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
    // The button keeps the press (its highlight), and the list under it
    // follows the same press, so that a drag from the button scrolls it.
    // The list may reuse the button's row while it follows, deleting it.
    const QPointer<QAbstractButton> button = m_button;
    const bool listTook = TableView::followPress(button, static_cast<QMouseEvent *>(event));
    if (!button)
        return true;
    if (!listTook)
        return false;
    // A press that stops a moving list does not press the button. Once the
    // list drags, the button lets go and takes neither the moves (which would
    // press it again over itself) nor the release.
    if (type != QEvent::MouseButtonPress)
        button->setDown(false);
    return true;
}
