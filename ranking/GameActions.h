#pragma once

#include <QObject>

// The competition page's two taps that ask the host: liking a competition
// (game.do "likegame") and enrolling in it ("joingame"), for the own user.
// Each reply counts when RankingReply::accepted takes it; every reply is
// answered by one signal, and nothing is kept: the page shows the outcome and
// the next competition refresh brings the host's word.
class GameActions : public QObject
{
    Q_OBJECT
public:
    explicit GameActions(QObject *parent = nullptr);

    // The like's number, which its answer carries: a page rebuilt meanwhile
    // still knows which heart sent it.
    quint64 like(qint64 gameId);
    void enroll(qint64 gameId);

signals:
    // `accepted` false: refused, unreadable or no reply.
    void likeAnswered(bool accepted, quint64 like);
    void enrollAnswered(bool accepted);

private:
    quint64 m_likes = 0;
};
