#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;

// One bound device in the device list: the tick of the current device, the
// product name, the MAC and the unbind button.
class NewDeviceListCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NewDeviceListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *ImageViewYes = nullptr;
    QLabel *LabelName = nullptr;
    QLabel *LabelDeviceMac = nullptr;
    QPushButton *ButtonUnBind = nullptr;
};
