#pragma once

#include "platform/ui/SoftKeyboard.h"

// The soft keyboard of the platform's input method: its frame is
// QInputMethod::keyboardRectangle, followed through its change signal.
class InputMethodKeyboard : public SoftKeyboard
{
    Q_OBJECT
public:
    InputMethodKeyboard();

    // A phone platform, or a virtual keyboard plugged into the input method.
    bool hasSoftKeyboard() const override;
};
