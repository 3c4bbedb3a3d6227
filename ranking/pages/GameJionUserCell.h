#pragma once

#include "platform/ui/TableViewCell.h"
#include "ranking/QZUser.h"

class QLabel;
class URLImageView;

// A row of a competition's enrolment list: the place number on every row
// (no medals), avatar, nickname and the own-row mark.
class GameJionUserCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit GameJionUserCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setQZUser(const QZUser &user, int index, bool isMe);

    QLabel *textOrder() const { return m_textOrder; }
    URLImageView *avatar() const { return m_avatar; }
    QLabel *nickname() const { return m_nickname; }
    URLImageView *me() const { return m_me; }

private:
    void initSubView();

    QLabel *m_textOrder = nullptr;
    URLImageView *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    URLImageView *m_me = nullptr;
};
