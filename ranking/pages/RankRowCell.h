#pragma once

#include "platform/ui/TableViewCell.h"

#include <QRect>

class QLabel;
class URLImageView;

// A ranked row, 78 points high: the medal of places 1 to 3 or the place
// number, the round avatar, the nickname, a value and the own-row mark, at
// the frames the row's kind gives. Every filling sets all marks, so a
// reused cell keeps none of an earlier row's.
class RankRowCell : public TableViewCell
{
    Q_OBJECT
public:
    struct Frames
    {
        QRect order;
        QRect textOrder;
        QRect avatar;
        QRect nickname;
        QRect me;
        QRect steps;
    };

    URLImageView *order() const { return m_order; }
    QLabel *textOrder() const { return m_textOrder; }
    URLImageView *avatar() const { return m_avatar; }
    QLabel *nickname() const { return m_nickname; }
    QLabel *steps() const { return m_steps; }
    URLImageView *me() const { return m_me; }
    // The image name the medal shows.
    QString orderImageName() const { return m_orderImage; }

protected:
    RankRowCell(const QString &reuseIdentifier, const Frames &frames, QWidget *parent);

    // The avatar from `avatarUrl` (the placeholder without one), the
    // nickname and the value's text.
    void setRow(const QString &avatarUrl, const QString &nickname, const QString &value);
    void setPlace(int index);

private:
    URLImageView *m_order = nullptr;
    QLabel *m_textOrder = nullptr;
    URLImageView *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_steps = nullptr;
    URLImageView *m_me = nullptr;
    QString m_orderImage;
};
