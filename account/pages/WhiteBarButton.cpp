/*
 * Makes a flat white text button from a title, a frame and an object name; the style sheet halves
 * the text opacity while pressed or disabled.
 */
#include "account/pages/WhiteBarButton.h"

WhiteBarButton::WhiteBarButton(const QString &title, const QRect &frame, const QString &objectName)
    : QPushButton(title)
{
    setObjectName(objectName);
    setGeometry(frame);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 16px; }"
                                 "QPushButton:pressed, QPushButton:disabled { color: rgba(255,255,255,0.5); }"));
}
