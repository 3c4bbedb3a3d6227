#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A profile row of the home page: a grey caption on the left, the value on the right.
class LeftAndRightCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit LeftAndRightCell(QWidget *parent = nullptr);

    QLabel *leftLabel() const { return m_leftLabel; }
    QLabel *rightLabel() const { return m_rightLabel; }

private:
    QLabel *m_leftLabel;
    QLabel *m_rightLabel;
};
