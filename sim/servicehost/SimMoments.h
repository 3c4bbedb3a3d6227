#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The moments the simulated host keeps: posters, texts, pictures, likes per
// user, comment counts, pinned items, administrators, hidden and deleted
// moments.
class SimMoments
{
public:
    struct Moment
    {
        qint64 id = 0;
        qint64 userId = 0;
        QString nickname;
        QString headImgUrl;
        qint64 level = 1;
        QString text;
        qint64 createTime = 0;
        QStringList pictures; // at most six addresses
        QSet<qint64> likers;
        qint64 commentCount = 0;
        bool hidden = false;
        bool deleted = false;
    };
    struct Pinned
    {
        QString title;
        QString link;
        int showType = 1;
    };

    QList<Moment> moments; // any order; lists sort by createTime
    QList<Pinned> pinned;
    QSet<qint64> admins;
    // Unread reply notices per user.
    QHash<qint64, qint64> unread;

    Moment &add(Moment moment);
    Moment *find(qint64 id);
    // Visible moments (not hidden, not deleted), newest first, created
    // before (direction 1) or after (direction 2) `searchTime`, at most `limit`.
    QList<Moment> window(qint64 searchTime, int direction, qint64 limit) const;

private:
    qint64 m_nextId = 1001;
};
