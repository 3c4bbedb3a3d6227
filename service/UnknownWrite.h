#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// A write to the host whose result is not known: it timed out, its
// connection closed after it went out, or a server error answered it. The
// host may hold it or not. It is kept for the user (UnknownWrites) until it
// is settled: found on the host, or sent again by the user's choice.
//
// It holds what was sent (`content`: the kind, where it went and its text, as
// the host lists them), when (the phone's time of the first press, for the
// log only), and how to look it up: a read that lists what the host holds,
// and what that read listed before the first press. The write is the item
// with its content that was not listed then (the newest such, by the host's
// own stamps); no time is compared with the phone's clock, which need not
// agree with the host's, nor across a host clock that was set back. A
// write with no read that lists it (a care message) is not looked up: the
// user is asked before it goes again.
class UnknownWrite
{
public:
    // One item of a listing, as a look-up compares it.
    struct Listed
    {
        qint64 id = 0;
        qint64 hostTime = 0; // the host's own stamp
        QString content;     // built as the write's content is
    };
    // The read that lists what the host holds, and the items its reply
    // lists (none when the reply is not a usable listing).
    struct LookUp
    {
        HttpRequest request;
        std::function<std::optional<QList<Listed>>(const HttpResult &)> list;
    };

    UnknownWrite() = default;
    UnknownWrite(const QString &content, qint64 firstSentMs, const std::optional<LookUp> &lookUp)
        : content(content)
        , firstSentMs(firstSentMs)
        , lookUp(lookUp)
    {
    }

    QString content;
    qint64 firstSentMs = 0;
    std::optional<LookUp> lookUp;

    // What the look-up listed before the first press.
    void setListedBefore(const QList<Listed> &listed);
    // In a listing taken since: the write's id when the host holds it.
    std::optional<qint64> heldIn(const QList<Listed> &listed) const;

private:
    QSet<qint64> m_idsBefore;
};
