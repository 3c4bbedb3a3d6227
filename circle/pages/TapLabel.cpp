#include "circle/pages/TapLabel.h"

#include "platform/ui/TapRecognizer.h"

TapLabel::TapLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    new TapRecognizer(this, [this](const QPoint &) { emit tapped(); });
}
