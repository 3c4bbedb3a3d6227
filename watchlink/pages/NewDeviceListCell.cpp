/*
 * Lays out one row of the bound-device list: a 15 px icon, then the name and MAC labels side by
 * side, an unbind button to their right, and a hidden red state line beneath. Every x position
 * comes from the right edge of the widget before it, so the constructor must place the name and
 * MAC before it sizes the state line and the button. setStateText is the only call that changes
 * the layout afterwards. It shows or hides the state line and moves the name and MAC between their
 * two tops.
 */
#include "watchlink/pages/NewDeviceListCell.h"

#include "platform/core/Localized.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

// The name and MAC sit in the middle of the row, or higher when the state
// line shows beneath them.
constexpr int kNameTop = 15;
// With a state text the name and MAC rise from 15 to 6, so the 11 px state line at 26 fits below
// them.
constexpr int kNameTopWithState = 6;
constexpr int kStateTop = 26;

// Shared look for the name, MAC and state labels: 14 px, centred and dark grey on a transparent
// background. The state label overrides the size and colour afterwards.
QLabel *centredLabel(QWidget *parent, const QString &text)
{
    auto *label = new Label(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    return label;
}

} // namespace

NewDeviceListCell::NewDeviceListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    ImageViewYes = new Label(content);
    ImageViewYes->setGeometry(10, 15, 15, 15);
    ImageViewYes->setPixmap(Images::imageNamed(QStringLiteral("connectDevice_icon"), QSize(15, 15)));
    LabelName = centredLabel(content, QStringLiteral("迅鹿智能设备"));
    LabelDeviceMac = centredLabel(content, QStringLiteral("FXXXXXXXXXXX"));
    // This must run before the state line and the button are sized. Both read the MAC's right
    // edge, which is only set here.
    placeNameAndMac(kNameTop);
    LabelState = centredLabel(content, QString());
    QFont stateFont = LabelState->font();
    stateFont.setPixelSize(11);
    LabelState->setFont(stateFont);
    LabelState->setStyleSheet(QStringLiteral("color: #E53935; background: transparent;"));
    // The state line spans from the name's left edge to the MAC's right edge. With the icon at x
    // 10 and 15 wide, the name starts at 25, the MAC ends at 244, and the width is 244 - 25 + 1 =
    // 220.
    LabelState->setGeometry(LabelName->x(), kStateTop, LabelDeviceMac->geometry().right() - LabelName->x() + 1,
                            QFontMetrics(stateFont).height());
    LabelState->hide();
    ButtonUnBind = new QPushButton(Localized::text("Unbind_Device"), content);
    // The button sits 10 px right of the MAC: 244 + 1 + 10 = 255.
    ButtonUnBind->setGeometry(LabelDeviceMac->geometry().right() + 1 + 10, 7, 60, 30);
    QFont font = ButtonUnBind->font();
    font.setPixelSize(14);
    ButtonUnBind->setFont(font);
    ButtonUnBind->setCursor(Qt::PointingHandCursor);
    ButtonUnBind->setStyleSheet(QStringLiteral(
        "QPushButton { color: #E53935; border: 0.5px solid #E53935; border-radius: 5px; background: white; }"
        "QPushButton:pressed { background: #FDECEA; }"));
}

// An empty text hides the line and puts the name and MAC back at 15. Any other text shows the line
// and lifts them to 6.
void NewDeviceListCell::setStateText(const QString &state)
{
    LabelState->setText(state);
    LabelState->setVisible(!state.isEmpty());
    placeNameAndMac(state.isEmpty() ? kNameTop : kNameTopWithState);
}

void NewDeviceListCell::placeNameAndMac(int top)
{
    // Both labels take their height from the name's font, which is the same 14 px font as the
    // MAC's.
    const int line = QFontMetrics(LabelName->font()).height();
    LabelName->setGeometry(ImageViewYes->geometry().right() + 1, top, 100, line);
    LabelDeviceMac->setGeometry(LabelName->geometry().right() + 1 + 10, top, 110, line);
}
