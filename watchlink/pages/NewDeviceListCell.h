#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;

// One bound device in the device list: the tick of the current device, the
// product name, the MAC and the unbind button; under the name and MAC, a line
// for a band whose unbind has no known end yet.
class NewDeviceListCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NewDeviceListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Shows `state` under the name and MAC (they move up to make room), or
    // nothing when it is empty.
    void setStateText(const QString &state);

    QLabel *ImageViewYes = nullptr;
    QLabel *LabelName = nullptr;
    QLabel *LabelDeviceMac = nullptr;
    QPushButton *ButtonUnBind = nullptr;
    QLabel *LabelState = nullptr;

private:
    void placeNameAndMac(int top);
};
