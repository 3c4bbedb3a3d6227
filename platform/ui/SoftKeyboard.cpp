/*
 * Tracks the soft keyboard's rectangle and reports its motion in two steps. setKeyboardRectangle
 * emits keyboardWillShow or keyboardWillHide at once and starts a single-shot timer for the
 * animation time. When the timer fires, keyboardDidShow or keyboardDidHide follows, according to
 * visibility at that moment. shared returns the instance kept by SharedService, and setShared
 * replaces it.
 */
#include "platform/ui/SoftKeyboard.h"

#include "platform/core/SharedService.h"
#include "platform/core/Timer.h"
#include "platform/ui/InputMethodKeyboard.h"

SoftKeyboard::SoftKeyboard(int animationMs)
    : m_animationMs(animationMs)
    , m_settled(new Timer(this))
{
    m_settled->setSingleShot(true);
    // Each change restarts the timer. Only the last of several quick changes produces a did
    // signal, matching the final state.
    connect(m_settled, &Timer::timeout, this, [this] {
        if (isVisible())
            emit keyboardDidShow();
        else
            emit keyboardDidHide();
    });
}

SoftKeyboard::~SoftKeyboard() = default;

SoftKeyboard &SoftKeyboard::shared() { return SharedService<SoftKeyboard, InputMethodKeyboard>::instance(); }

void SoftKeyboard::setShared(std::unique_ptr<SoftKeyboard> keyboard)
{
    SharedService<SoftKeyboard, InputMethodKeyboard>::replace(std::move(keyboard));
}

void SoftKeyboard::setKeyboardRectangle(const QRectF &rectangle)
{
    // Every empty rectangle becomes a null QRectF, so repeated hides compare equal and emit
    // nothing more.
    const QRectF shown = rectangle.isEmpty() ? QRectF() : rectangle;
    if (shown == m_rectangle)
        return;
    m_rectangle = shown;
    if (isVisible())
        emit keyboardWillShow(m_rectangle.height(), m_animationMs);
    else
        emit keyboardWillHide(m_animationMs);
    m_settled->start(m_animationMs);
}
