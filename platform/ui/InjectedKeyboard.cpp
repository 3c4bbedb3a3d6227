/*
 * Gives tests a keyboard frame set by hand: show lays it along the screen's bottom edge, hide
 * empties it.
 */
#include "platform/ui/InjectedKeyboard.h"

#include "platform/ui/Screen.h"

InjectedKeyboard::InjectedKeyboard(int animationMs)
    : SoftKeyboard(animationMs)
{
}

void InjectedKeyboard::show(qreal height)
{
    setKeyboardRectangle(QRectF(0, Screen::height() - height, Screen::width(), height));
}

void InjectedKeyboard::hide() { setKeyboardRectangle(QRectF()); }
