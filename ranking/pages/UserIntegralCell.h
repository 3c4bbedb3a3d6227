#pragma once

#include "platform/ui/TableViewCell.h"
#include "ranking/IntegralUser.h"

#include <optional>

class QLabel;
class URLImageView;

// A row of a points-round group: avatar, nickname, steps, points and the
// own-row mark; no place. A place without its participant yet (the lists
// lay out their places before the reply) shows the placeholders and zeros.
class UserIntegralCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit UserIntegralCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setIntegralUser(const std::optional<IntegralUser> &user, bool isMe);

    QLabel *scoreLabel() const { return m_scoreLabel; }
    URLImageView *avatar() const { return m_avatar; }
    QLabel *nickname() const { return m_nickname; }
    QLabel *steps() const { return m_steps; }
    URLImageView *me() const { return m_me; }

private:
    void initSubView();

    QLabel *m_scoreLabel = nullptr;
    URLImageView *m_avatar = nullptr;
    QLabel *m_nickname = nullptr;
    QLabel *m_steps = nullptr;
    URLImageView *m_me = nullptr;
};
