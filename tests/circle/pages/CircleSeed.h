/*
 * Seeds the simulated service host with moments and comments by writing straight into its state,
 * with no request made. Tests therefore start from known data, and the ids come from the host's
 * own store.
 */
#pragma once

#include "sim/servicehost/ServiceHostSim.h"

// Moments and comments for the circle page tests, straight into the host.
namespace CircleSeed {

// Returns the reference the host's store gives back, so a test can read the assigned id or hand
// the moment on to comment().
inline SimMoments::Moment &moment(ServiceHostSim &host, qint64 userId, const QString &nickname, const QString &text,
                                  qint64 createTime)
{
    SimMoments::Moment moment;
    moment.userId = userId;
    moment.nickname = nickname;
    moment.text = text;
    moment.createTime = createTime;
    return host.state().moments.add(moment);
}

// replyTo is the id of the comment being answered. The default, 0, makes a plain comment on the
// moment.
inline SimMoments::Comment &comment(ServiceHostSim &host, SimMoments::Moment &moment, qint64 from,
                                    const QString &fromName, qint64 to, const QString &toName, const QString &text,
                                    qint64 createTime, qint64 replyTo = 0)
{
    SimMoments::Comment comment;
    comment.fromUserId = from;
    comment.fromNickname = fromName;
    comment.toUserId = to;
    comment.toNickname = toName;
    comment.text = text;
    comment.createTime = createTime;
    comment.replyCommentId = replyTo;
    return host.state().moments.addComment(moment, comment);
}

} // namespace CircleSeed
