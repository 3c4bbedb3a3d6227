/*
 * Fills one ranking row from a user of today's list, a qualifying or final participant, or a
 * semifinal pair. It does this on top of RankRowCell's frames, which are fixed here: place medal
 * or number, avatar, nickname, own mark and steps, left to right.
 */
#include "ranking/pages/RankItemCell.h"

#include "platform/ui/URLImageView.h"

#include <QLabel>

RankItemCell::RankItemCell(const QString &reuseIdentifier, QWidget *parent)
    : RankRowCell(reuseIdentifier,
                  Frames{QRect(5, 14, 30, 30), QRect(5, 0, 40, kRowHeight), QRect(41, 14, 50, 50),
                         QRect(97, 0, 120, kRowHeight), QRect(223, 0, 30, 30), QRect(223, 0, 90, kRowHeight)},
                  parent)
{
}

QString RankItemCell::medalFor(int index)
{
    return RankRowParts::medalFor(index);
}

QString RankItemCell::stepsText(qint64 steps)
{
    // Example: 8520 steps gives "8520步".
    return QStringLiteral("%1步").arg(steps);
}

void RankItemCell::setQZUser(const QZUser &user, int index, bool isMe)
{
    setRow(user.headImgUrl, user.nickname, stepsText(user.todaySteps));
    setPlace(index);
    // The mark is shown or hidden on every fill, so a reused cell never keeps it from an earlier
    // row.
    me()->setVisible(isMe);
}

void RankItemCell::setEliminatere(const EliminatereUser &user, int index, bool isMe)
{
    setRow(user.headerUrl, user.nickName, stepsText(user.steps));
    setPlace(index);
    me()->setVisible(isMe);
}

void RankItemCell::Semifinal(const SemifinalUser &user, int, bool)
{
    setRow(user.headerUrl, user.nickName, stepsText(user.steps));
    // The medal, the place number and the own mark are hidden here but never shown again. A cell
    // later filled by setQZUser or setEliminatere gets them back through setPlace and setVisible.
    order()->hide();
    textOrder()->hide();
    me()->hide();
}
