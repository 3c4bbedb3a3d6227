#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// The last row of the device list: a plus and "bind a new device".
class BindNewDeviceTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit BindNewDeviceTableViewCell(QWidget *parent = nullptr);

    QLabel *bindNewDeviceLabel = nullptr;
};
