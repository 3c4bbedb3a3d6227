#pragma once

#include "ranking/GameUser.h"
#include "ranking/pages/RankRowCell.h"

// A row of a competition's live ranking: the medal of places 1 to 3 or the
// place number, avatar, nickname, the value of the stage (none during the
// enrolment, points in the first points round, steps otherwise) and the
// own-row mark.
class GameUserCell : public RankRowCell
{
    Q_OBJECT
public:
    explicit GameUserCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setGameUser(const GameUser &user, int index, qint32 status, bool isMe);

    // The value a row shows in a stage; empty when the stage shows none.
    static QString valueText(const GameUser &user, qint32 status);
};
