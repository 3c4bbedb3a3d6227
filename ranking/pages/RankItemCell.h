#pragma once

#include "ranking/EliminatereUser.h"
#include "ranking/QZUser.h"
#include "ranking/SemifinalUser.h"
#include "ranking/pages/RankRowCell.h"
#include "ranking/pages/RankRowParts.h"

// A row of a ranking: place, avatar, nickname, steps and the own-row mark.
// Today's list and the competition's qualifying, semifinal and final lists
// fill it.
class RankItemCell : public RankRowCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = RankRowParts::kRowHeight;

    explicit RankItemCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setQZUser(const QZUser &user, int index, bool isMe);
    // A participant of a competition's qualifying round or final: the same
    // row with the participant's steps.
    void setEliminatere(const EliminatereUser &user, int index, bool isMe);
    // A semifinal pair's row: avatar, nickname and steps only; medal, place
    // number and own mark are hidden whatever the index and flag.
    void Semifinal(const SemifinalUser &user, int index, bool isMe);

    // The medal of a place from 0, empty from the fourth place on.
    static QString medalFor(int index);

private:
    static QString stepsText(qint64 steps);
};
