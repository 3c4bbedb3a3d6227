#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <QByteArray>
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
// the host lists them), everything it carries (`key`: the content and what
// goes with the write but is not listed, such as a moment's photos; two
// writes are the same write only when their keys are equal), when (the
// phone's time of the first press, for the log only), and how to look it
// up: a read that lists what the host holds, and what that read listed
// before the first press. The write is the item with its content that was
// not listed then and that no other write of the user is known to have made
// (the newest such, by the host's own stamps); no time is compared with the
// phone's clock, which need not agree with the host's, nor across a host
// clock that was set back. A write with no read that lists it (a care
// message) is not looked up: the user is asked before it goes again.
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

    // A write's content: its kind ("moment"), where it went (a moment and
    // the comment it answers, a relative; may be empty) and its text as a
    // raw-text body carries it. Built the same for a write and for what a
    // listing holds.
    static QString contentOf(const QString &kind, const QString &where, const QString &text);
    // Everything a write carries: its content and each further part (a
    // moment's photos as they go up), by count and by a hash of its bytes.
    static QString keyOf(const QString &content, const QList<QByteArray> &parts);

    UnknownWrite() = default;
    UnknownWrite(const QString &key, const QString &content, qint64 firstSentMs, const std::optional<LookUp> &lookUp)
        : key(key)
        , content(content)
        , firstSentMs(firstSentMs)
        , lookUp(lookUp)
    {
    }
    // A write that carries nothing but its content.
    UnknownWrite(const QString &content, qint64 firstSentMs, const std::optional<LookUp> &lookUp)
        : UnknownWrite(content, content, firstSentMs, lookUp)
    {
    }

    QString key;
    QString content;
    qint64 firstSentMs = 0;
    std::optional<LookUp> lookUp;

    // What the look-up listed before the first press.
    void setListedBefore(const QList<Listed> &listed);
    // In a listing taken since: the write's id when the host holds it;
    // `madeByOthers` are the ids other writes of the user are known to have
    // made (the same text with other photos), which are never this one.
    std::optional<qint64> heldIn(const QList<Listed> &listed, const QSet<qint64> &madeByOthers = {}) const;

private:
    QSet<qint64> m_idsBefore;
};
