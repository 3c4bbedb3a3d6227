/*
 * Builds the relative-request cell: the base cell with a fixed grey caption, plus agree and reject
 * buttons 30 px below the care label, 40 px apart around the screen's middle.
 */
#include "circle/pages/FriendsApplyMessageCell.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <QLabel>

FriendsApplyMessageCell::FriendsApplyMessageCell(const QString &reuseIdentifier, QWidget *parent)
    : RelativeMessageCell(reuseIdentifier, QStringLiteral("申请加你为亲友"), Qt::gray, parent)
{
    const int top = careLbel()->geometry().bottom() + 1 + 30;
    // On a 375-wide screen half is 187, so agree spans x 47–166 and reject 207–326.
    const int half = Screen::width() / 2;
    m_agreeBtn = PeopleViews::pictureButton(contentView(), QRect(half - 20 - 120, top, 120, 40), QStringLiteral("同意"),
                                            QStringLiteral("universalBtnD_icon"), QStringLiteral("universalBtnT_icon"));
    m_rejectBtn = PeopleViews::pictureButton(contentView(), QRect(half + 20, top, 120, 40), QStringLiteral("拒绝"),
                                             QStringLiteral("universalBtnD_icon"), QStringLiteral("universalBtnT_icon"));
}
