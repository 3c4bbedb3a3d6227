/*
 * Stores moments and their comments in one list and hands out ids from two counters, one for
 * moments and one for comments. The window functions filter and sort copies of the moments, and
 * addComment keeps each moment's commentCount in step with its comment list.
 */
#include "sim/servicehost/SimMoments.h"

#include <algorithm>
#include <optional>

// An id of 0 takes the next counter value. A preset id pushes the counter past it, for example a
// seeded id 1200 makes the next new id 1201, so later ids never repeat a seeded one.
SimMoments::Moment &SimMoments::add(Moment moment)
{
    if (moment.id == 0)
        moment.id = m_nextId++;
    else
        m_nextId = std::max(m_nextId, moment.id + 1);
    moments.append(std::move(moment));
    // The returned reference points into the list and may dangle once moments is appended to
    // again.
    return moments.last();
}

SimMoments::Moment *SimMoments::find(qint64 id)
{
    for (Moment &moment : moments) {
        if (moment.id == id)
            return &moment;
    }
    return nullptr;
}

namespace {

QList<SimMoments::Moment> windowOf(const QList<SimMoments::Moment> &moments, std::optional<qint64> userId,
                                   qint64 searchTime, int direction, qint64 limit)
{
    using Moment = SimMoments::Moment;
    QList<Moment> found;
    for (const Moment &moment : moments) {
        if (moment.hidden || moment.deleted || (userId && moment.userId != *userId))
            continue;
        // A moment created exactly at searchTime is excluded in both directions.
        if (direction == 2 ? moment.createTime > searchTime : moment.createTime < searchTime)
            found.append(moment);
    }
    std::sort(found.begin(), found.end(), [](const Moment &a, const Moment &b) { return a.createTime > b.createTime; });
    // Newer moments beyond the limit: the ones right after searchTime go first.
    if (direction == 2 && found.size() > limit)
        found = found.mid(found.size() - limit);
    else if (found.size() > limit)
        found = found.mid(0, limit);
    return found;
}

} // namespace

QList<SimMoments::Moment> SimMoments::window(qint64 searchTime, int direction, qint64 limit) const
{
    return windowOf(moments, std::nullopt, searchTime, direction, limit);
}

QList<SimMoments::Moment> SimMoments::userWindow(qint64 userId, qint64 searchTime, int direction, qint64 limit) const
{
    return windowOf(moments, userId, searchTime, direction, limit);
}

SimMoments::Comment &SimMoments::addComment(Moment &moment, Comment comment)
{
    // Comment ids come from one counter shared by every moment, so findComment can match an id
    // without knowing its moment.
    comment.id = m_nextCommentId++;
    comment.momentId = moment.id;
    moment.comments.append(std::move(comment));
    moment.commentCount = moment.comments.size();
    return moment.comments.last();
}

const SimMoments::Comment *SimMoments::findComment(qint64 commentId) const
{
    for (const Moment &moment : moments) {
        for (const Comment &comment : moment.comments) {
            if (comment.id == commentId)
                return &comment;
        }
    }
    return nullptr;
}

bool SimMoments::addPicture(qint64 momentId, int picIndex, const QString &url)
{
    Moment *moment = find(momentId);
    if (!moment)
        return false;
    // QMap keeps the pictures sorted by index, so uploading index 3 and then index 1 gives
    // pictures [url1, url3]. Uploading the same index again replaces its address.
    moment->uploadedPictures.insert(picIndex, url);
    moment->pictures = moment->uploadedPictures.values();
    return true;
}
