#pragma once

#include "platform/ui/TableViewCell.h"

// The single row of a Home day page without segments: a picture with a
// notice along its bottom.
class NoneDataCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoneDataCell(QWidget *parent = nullptr);

    // The row's height on a screen of the given height: the space left under
    // the bars and the head row, or 220 on the 480-point screen.
    static int rowHeight(int screenHeight);
};
