#include "circle/pages/TapLabel.h"

#include <QMouseEvent>

void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}
