#pragma once

#include "platform/ui/SoftKeyboard.h"

// A soft keyboard for tests: it shows at the bottom of the screen with the
// height it is given and hides when told; it slides in `animationMs` (at once,
// its did-moment on the next turn of the event loop, unless given).
class InjectedKeyboard : public SoftKeyboard
{
    Q_OBJECT
public:
    explicit InjectedKeyboard(int animationMs = 0);

    bool hasSoftKeyboard() const override { return true; }
    void show(qreal height);
    void hide();
};
