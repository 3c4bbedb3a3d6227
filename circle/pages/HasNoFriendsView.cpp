/*
 * Builds the empty-relatives placeholder as one fixed layout at construction. It is an opaque
 * white panel with a header picture scaled to the frame width, two centred grey lines, and two
 * full-width picture buttons stacked below. Only the buttons are kept, for callers to connect.
 */
#include "circle/pages/HasNoFriendsView.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QLabel>

HasNoFriendsView::HasNoFriendsView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // The palette colour only paints when auto-fill is on; without it the panel would show what is
    // behind it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    const int width = frame.width();
    const int line = PeopleViews::lineHeight(15);
    auto *header = new Label(this);
    // Keeps the picture's 375:218 ratio; integer division rounds down, so a 414-wide frame gets
    // 240.
    header->setGeometry(0, 0, width, width * 218 / 375);
    header->setPixmap(Images::imageNamed(QStringLiteral("myFriendsHeader_img"), header->size()));
    const int firstTop = header->height() + 30;
    QLabel *first = PeopleViews::label(this, QRect(0, firstTop, width, line), 15, Qt::lightGray, QStringLiteral("关注亲友后"));
    first->setAlignment(Qt::AlignCenter);
    const int secondTop = firstTop + line + 10;
    QLabel *second = PeopleViews::label(this, QRect(0, secondTop, width, line), 15, Qt::lightGray,
                                        QStringLiteral("即可查看对方活动和睡眠等数据"));
    second->setAlignment(Qt::AlignCenter);
    const int sweepTop = secondTop + line + 30;
    m_btSweep = PeopleViews::pictureButton(this, QRect(20, sweepTop, width - 40, 50), QStringLiteral("扫一扫加亲友"),
                                           QStringLiteral("addMyFriendsD_icon"), QStringLiteral("addMyFriendsT_icon"));
    m_btMyCode = PeopleViews::pictureButton(this, QRect(20, sweepTop + 50 + 20, width - 40, 50), QStringLiteral("我的二维码"),
                                            QStringLiteral("addFriendsBtnD_icon"), QStringLiteral("addFriendsBtnT_icon"));
}
