#pragma once

#include "platform/ui/TableViewCell.h"
#include "ranking/EliminatereUser.h"
#include "ranking/QZUser.h"
#include "ranking/SemifinalUser.h"
#include "ranking/pages/RankRowParts.h"

class QLabel;
class URLImageView;

// A row of a ranking, 78 points high: the medal of places 1 to 3 or the
// place number, the avatar, the nickname, the steps and the own-row mark.
// Every configuration sets all marks, so a reused cell keeps none.
class RankItemCell : public TableViewCell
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

    URLImageView *order() const { return m_order; }
    QLabel *textOrder() const { return m_textOrder; }
    URLImageView *avatar() const { return m_avatar; }
    QLabel *nickname() const { return m_nickname; }
    QLabel *steps() const { return m_steps; }
    URLImageView *me() const { return m_me; }
    // The image name the medal shows.
    QString orderImageName() const { return m_orderImage; }

    // The medal of a place from 0, empty from the fourth place on.
    static QString medalFor(int index);

private:
    void initSubView();
    void setPlace(int index);
    void setRow(const QString &avatarUrl, const QString &nickname, qint64 steps);

    URLImageView *m_order = nullptr;
    QLabel *m_textOrder = nullptr;
    URLImageView *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_steps = nullptr;
    URLImageView *m_me = nullptr;
    QString m_orderImage;
};
