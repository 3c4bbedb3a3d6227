#include "ranking/pages/GameUserCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/GameStage.h"
#include "ranking/pages/RankRowParts.h"
#include "ui/Frame.h"

#include <QLabel>

using namespace RankRowParts;

namespace {

constexpr int kGap = 6;

int rightOf(const QWidget *view)
{
    return int(Frame::right(view)) + kGap;
}

} // namespace

GameUserCell::GameUserCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubView();
}

void GameUserCell::initSubView()
{
    QWidget *content = contentView();
    m_orderImage = medalFor(0);
    m_order = picture(content, QRect(5, 14, 50, 50), m_orderImage);
    m_textOrder = label(content, QRect(5, 0, kRowHeight, kRowHeight));
    m_avatar = RankRowParts::avatar(content, QRect(rightOf(m_order), 14, 50, 50));
    m_nickname = label(content, QRect(rightOf(m_avatar), 0, 100, kRowHeight));
    m_me = picture(content, QRect(rightOf(m_nickname), 0, 30, 30), kOwnMark);
    m_steps = label(content, QRect(rightOf(m_nickname), 0, 100, kRowHeight));
    m_me->raise();
}

QString GameUserCell::valueText(const GameUser &user, qint32 status)
{
    if (status < GameStage::GameStageQualifying)
        return QString();
    if (status == GameStage::GameStagePointsRound1)
        return QStringLiteral("%1分").arg(user.finalScore);
    return QStringLiteral("%1步").arg(user.firstStep);
}

void GameUserCell::setGameUser(const GameUser &user, int index, qint32 status, bool isMe)
{
    loadAvatar(m_avatar, user.headImgUrl);
    m_nickname->setText(user.nickName);
    m_steps->setVisible(status >= GameStage::GameStageQualifying);
    m_steps->setText(valueText(user, status));
    setPlace(m_order, m_textOrder, m_orderImage, index);
    m_me->setVisible(isMe);
}
