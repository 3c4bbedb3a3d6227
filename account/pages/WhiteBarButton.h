#pragma once

#include <QPushButton>

// A plain white text button for the right end of a red navigation bar (a
// page's own bar item); dimmed while pressed or disabled.
class WhiteBarButton : public QPushButton
{
    Q_OBJECT
public:
    WhiteBarButton(const QString &title, const QRect &frame, const QString &objectName);
};
