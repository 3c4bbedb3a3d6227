/*
 * Builds one fixed row of avatar, nickname, steps and points labels plus the own-row mark, and
 * fills it from an optional participant.
 */
#include "ranking/pages/UserIntegralCell.h"

#include "platform/ui/URLImageView.h"
#include "ranking/pages/RankRowParts.h"
#include "ui/Frame.h"

#include <QLabel>

using namespace RankRowParts;

UserIntegralCell::UserIntegralCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubView();
}

void UserIntegralCell::initSubView()
{
    QWidget *content = contentView();
    m_avatar = RankRowParts::avatar(content, QRect(5, 14, 50, 50));
    m_nickname = label(content, QRect(int(Frame::right(m_avatar)) + 6, 0, 120, kRowHeight));
    const int afterName = int(Frame::right(m_nickname)) + 6;
    // The mark and the steps label start at the same x; the raise() below keeps the mark drawn
    // over the steps text.
    m_me = picture(content, QRect(afterName, 0, 30, 30), kOwnMark);
    m_steps = label(content, QRect(afterName, 0, 80, kRowHeight));
    m_scoreLabel = label(content, QRect(int(Frame::right(m_steps)) + 6, 0, 60, kRowHeight));
    m_scoreLabel->setText(QStringLiteral("0积分"));
    m_me->raise();
}

void UserIntegralCell::setIntegralUser(const std::optional<IntegralUser> &user, bool isMe)
{
    // A missing participant becomes a default IntegralUser, so every label is still rewritten,
    // which clears the values a reused row showed before.
    const IntegralUser shown = user.value_or(IntegralUser());
    loadAvatar(m_avatar, shown.headerUrl);
    m_scoreLabel->setText(QStringLiteral("%1积分").arg(shown.score));
    m_nickname->setText(shown.nickName);
    m_steps->setText(QStringLiteral("%1步").arg(shown.steps));
    m_me->setVisible(isMe);
}
