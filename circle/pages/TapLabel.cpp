/*
 * Turns a tap on the label into its tapped signal.
 */
#include "circle/pages/TapLabel.h"

#include "platform/ui/TapRecognizer.h"

TapLabel::TapLabel(QWidget *parent)
    : Label(parent)
{
    new TapRecognizer(this, [this](const QPoint &) { emit tapped(); });
}
