#pragma once

#include "platform/ui/Label.h"

// A label that reports a tap (a press and release inside it), as a tap
// recogniser on a phone's label does.
class TapLabel : public Label
{
    Q_OBJECT
public:
    using Label::Label;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
