/*
 * A table row for a competition's enrolment list. initSubView lays out the parts once, from the
 * constructor, left to right, placing each later part from the right edge of the one before it.
 * setQZUser fills them for each use of the row.
 */
#include "ranking/pages/GameJionUserCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/pages/RankRowParts.h"
#include "ui/Frame.h"

#include <QLabel>

using namespace RankRowParts;

GameJionUserCell::GameJionUserCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubView();
}

void GameJionUserCell::initSubView()
{
    QWidget *content = contentView();
    m_textOrder = label(content, QRect(5, 0, 40, kRowHeight));
    m_avatar = RankRowParts::avatar(content, QRect(50, 14, 50, 50));
    m_nickname = label(content, QRect(int(Frame::right(m_avatar)) + 50, 0, 120, kRowHeight));
    m_me = picture(content, QRect(int(Frame::right(m_nickname)) + 6, 0, 30, 30), kOwnMark);
}

void GameJionUserCell::setQZUser(const QZUser &user, int index, bool isMe)
{
    loadAvatar(m_avatar, user.headImgUrl);
    // `index` counts from zero, so row 0 shows 1.
    m_textOrder->setText(QString::number(index + 1));
    m_nickname->setText(user.nickname);
    m_me->setVisible(isMe);
}
