/*
 * Styles the navigation bar's save button as a flat, transparent, focusless text button sized 40
 * by 20.
 */
#include "watchlink/pages/AlarmSaveButton.h"

#include "platform/core/Localized.h"

AlarmSaveButton::AlarmSaveButton(QWidget *parent)
    : QPushButton(Localized::text("save"), parent)
{
    setObjectName(QStringLiteral("save"));
    resize(kSize);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // With no focus policy, a click does not take focus from the widget that holds it.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; font-size: 16px; }"
                                 "QPushButton:pressed { color: rgba(255, 255, 255, 0.4); }"));
}
