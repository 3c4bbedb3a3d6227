/*
 * Copies the input method's keyboard rectangle into the SoftKeyboard base on each change Qt
 * reports, and says whether a soft keyboard is expected.
 */
#include "platform/ui/InputMethodKeyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

InputMethodKeyboard::InputMethodKeyboard()
{
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this,
            [this, inputMethod] { setKeyboardRectangle(inputMethod->keyboardRectangle()); });
}

bool InputMethodKeyboard::hasSoftKeyboard() const
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("android") || platform == QLatin1String("ios"))
        return true;
    // Elsewhere, only a virtual keyboard module named in QT_IM_MODULE counts.
    return qEnvironmentVariable("QT_IM_MODULE").contains(QLatin1String("virtualkeyboard"));
}
