#pragma once

#include "platform/ui/TableViewCell.h"
#include "ranking/GameUser.h"

class QLabel;
class URLImageView;

// A row of a competition's live ranking: the medal of places 1 to 3 or the
// place number, avatar, nickname, the value of the stage (none during the
// enrolment, points in the first points round, steps otherwise) and the
// own-row mark.
class GameUserCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit GameUserCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setGameUser(const GameUser &user, int index, qint32 status, bool isMe);

    URLImageView *order() const { return m_order; }
    QLabel *textOrder() const { return m_textOrder; }
    URLImageView *avatar() const { return m_avatar; }
    QLabel *nickname() const { return m_nickname; }
    QLabel *steps() const { return m_steps; }
    URLImageView *me() const { return m_me; }
    QString orderImageName() const { return m_orderImage; }

    // The value a row shows in a stage; empty when the stage shows none.
    static QString valueText(const GameUser &user, qint32 status);

private:
    void initSubView();

    URLImageView *m_order = nullptr;
    QLabel *m_textOrder = nullptr;
    URLImageView *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_steps = nullptr;
    URLImageView *m_me = nullptr;
    QString m_orderImage;
};
