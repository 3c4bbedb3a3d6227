#pragma once

#include "platform/ui/Label.h"

// A label that reports a tap (a press and release inside it that did not
// drag), as a tap recogniser on a phone's label does.
class TapLabel : public Label
{
    Q_OBJECT
public:
    explicit TapLabel(QWidget *parent = nullptr);

signals:
    void tapped();
};
