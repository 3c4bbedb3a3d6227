#include "circle/pages/TapLabel.h"

#include <QMouseEvent>

void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    Label::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}
