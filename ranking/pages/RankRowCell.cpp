/*
 * Builds the six parts of a ranked row in the cell's content view at the frames the subclass
 * passes, and fills them later. setRow sets the avatar, nickname and value, and setPlace switches
 * between medal and number.
 */
#include "ranking/pages/RankRowCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/pages/RankRowParts.h"

#include <QLabel>

RankRowCell::RankRowCell(const QString &reuseIdentifier, const Frames &frames, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    // The medal view starts with the first medal, and `m_orderImage` records it, so setPlace
    // reloads the picture only when a different medal is needed.
    m_orderImage = RankRowParts::medalFor(0);
    m_order = RankRowParts::picture(content, frames.order, m_orderImage);
    m_textOrder = RankRowParts::label(content, frames.textOrder);
    m_avatar = RankRowParts::avatar(content, frames.avatar);
    m_nickname = RankRowParts::label(content, frames.nickname);
    m_me = RankRowParts::picture(content, frames.me, RankRowParts::kOwnMark);
    m_steps = RankRowParts::label(content, frames.steps);
    // The mark is created before the steps label, so it is raised to be drawn over it where their
    // frames overlap.
    m_me->raise();
}

void RankRowCell::setRow(const QString &avatarUrl, const QString &nickname, const QString &value)
{
    RankRowParts::loadAvatar(m_avatar, avatarUrl);
    m_nickname->setText(nickname);
    m_steps->setText(value);
}

void RankRowCell::setPlace(int index)
{
    // `m_orderImage` is passed by reference and updated whenever a new medal is drawn.
    RankRowParts::setPlace(m_order, m_textOrder, m_orderImage, index);
}
