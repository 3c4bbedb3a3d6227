#include "ranking/pages/RankItemCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/pages/RankRowParts.h"

#include <QLabel>

using namespace RankRowParts;

RankItemCell::RankItemCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubView();
}

QString RankItemCell::medalFor(int index)
{
    return RankRowParts::medalFor(index);
}

void RankItemCell::initSubView()
{
    QWidget *content = contentView();
    m_orderImage = RankRowParts::medalFor(0);
    m_order = picture(content, QRect(5, 14, 30, 30), m_orderImage);
    m_textOrder = label(content, QRect(5, 0, 40, kRowHeight));
    m_avatar = RankRowParts::avatar(content, QRect(41, 14, 50, 50));
    m_nickname = label(content, QRect(97, 0, 120, kRowHeight));
    m_me = picture(content, QRect(223, 0, 30, 30), kOwnMark);
    m_steps = label(content, QRect(223, 0, 90, kRowHeight));
    m_me->raise();
}

void RankItemCell::setQZUser(const QZUser &user, int index, bool isMe)
{
    setRow(user.headImgUrl, user.nickname, user.todaySteps);
    setPlace(index);
    m_me->setVisible(isMe);
}

void RankItemCell::setEliminatere(const EliminatereUser &user, int index, bool isMe)
{
    setRow(user.headerUrl, user.nickName, user.steps);
    setPlace(index);
    m_me->setVisible(isMe);
}

void RankItemCell::Semifinal(const SemifinalUser &user, int, bool)
{
    setRow(user.headerUrl, user.nickName, user.steps);
    m_order->hide();
    m_textOrder->hide();
    m_me->hide();
}

void RankItemCell::setRow(const QString &avatarUrl, const QString &nickname, qint64 steps)
{
    loadAvatar(m_avatar, avatarUrl);
    m_nickname->setText(nickname);
    m_steps->setText(QStringLiteral("%1步").arg(steps));
}

void RankItemCell::setPlace(int index)
{
    RankRowParts::setPlace(m_order, m_textOrder, m_orderImage, index);
}
