#pragma once

#include <QLabel>

// A label that reports a tap (a press and release inside it), as a tap
// recogniser on a phone's label does.
class TapLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
