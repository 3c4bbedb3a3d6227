#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The moments the simulated host keeps: posters, texts, pictures, likes per
// user, comment counts, pinned items, administrators, hidden and deleted
// moments.
class SimMoments
{
public:
    struct Comment
    {
        qint64 id = 0;
        qint64 momentId = 0;
        qint64 fromUserId = 0;
        QString fromNickname;
        QString fromHeadImgUrl;
        qint64 toUserId = 0;
        QString toNickname;
        QString toHeadImgUrl;
        QString text;
        qint64 createTime = 0;
        qint64 replyCommentId = 0; // 0: on the moment itself
    };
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
        // Photos stored in the cloud for this moment, by their index from 1.
        QMap<int, QString> uploadedPictures;
        QSet<qint64> likers;
        qint64 commentCount = 0; // kept equal to comments.size()
        QList<Comment> comments; // oldest first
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

    // The moments of one user, visible ones only, in the same window.
    QList<Moment> userWindow(qint64 userId, qint64 searchTime, int direction, qint64 limit) const;
    // Adds a comment with a new id and counts it on its moment.
    Comment &addComment(Moment &moment, Comment comment);
    const Comment *findComment(qint64 commentId) const;
    // A photo stored for `momentId` at `picIndex` (from 1) takes that place
    // among the moment's pictures; false when there is no such moment.
    bool addPicture(qint64 momentId, int picIndex, const QString &url);

private:
    qint64 m_nextId = 1001;
    qint64 m_nextCommentId = 5001;
};
