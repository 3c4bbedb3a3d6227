/*
 * Builds the fixed "bind new device" row: an 18-pixel plus icon and a red 15-pixel label, both
 * placed by hand in the cell's content view.
 */
#include "watchlink/pages/BindNewDeviceTableViewCell.h"

#include "platform/core/Localized.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

BindNewDeviceTableViewCell::BindNewDeviceTableViewCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    auto *plus = new Label(contentView());
    // 13 + 18 + 13 centres the icon in the 44-pixel row that the label spans.
    plus->setGeometry(10, 13, 18, 18);
    plus->setPixmap(Images::imageNamed(QStringLiteral("addDevice_icon"), QSize(18, 18)));
    bindNewDeviceLabel = new Label(Localized::text("Bind_NewDevice"), contentView());
    QFont font = bindNewDeviceLabel->font();
    font.setPixelSize(15);
    bindNewDeviceLabel->setFont(font);
    bindNewDeviceLabel->setStyleSheet(QStringLiteral("color: #D93B1A; background: transparent;"));
    bindNewDeviceLabel->setGeometry(38, 0, 240, 44);
}
