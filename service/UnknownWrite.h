#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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
// phone's time of the first press, for the log only), whether it can be
// looked up (a read that lists what the host holds; a care message has
// none, and the user is asked before it goes again), and the ids that read
// listed before the first press. No time is compared with the phone's
// clock, which need not agree with the host's, nor with the host's own
// stamps, which a host clock set back would disorder: what the host made
// later has the higher id.
class UnknownWrite
{
public:
    // One item of a listing, as a look-up compares it.
    struct Listed
    {
        qint64 id = 0;
        QString content; // built as the write's content is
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
    // The hash a key names a part by (SHA-256, hexadecimal). A photo's bytes
    // are large: it is made off the GUI thread.
    static QString hashOf(const QByteArray &part);
    // Everything a write carries: its content and each further part (a
    // moment's photos as they go up), by count and by each part's hashOf.
    static QString keyOf(const QString &content, const QStringList &partHashes);

    // Which item of `listed` each of `kept` is, where the host holds it.
    // `kept` are the kept writes of one content in the order of their first
    // press; `made` the ids the user's other writes of that content are known
    // to have made. Each write finds its own item: never one that another
    // write made, nor one another kept write claims; of the rest, the one the
    // host made first after the write's first press. A later press claims
    // first, since everything it may have made came after the earlier
    // presses: an earlier write the host never got finds nothing rather than
    // the later one's item.
    static QHash<QString, qint64> claims(const QList<UnknownWrite> &kept, const QList<Listed> &listed,
                                         const QSet<qint64> &made);

    UnknownWrite() = default;
    UnknownWrite(const QString &key, const QString &content, qint64 firstSentMs, bool canLookUp)
        : key(key)
        , content(content)
        , firstSentMs(firstSentMs)
        , canLookUp(canLookUp)
    {
    }

    QString key;
    QString content;
    qint64 firstSentMs = 0;
    bool canLookUp = false;
    // The ids the look-up listed before the first press.
    QSet<qint64> idsBefore;

    void setListedBefore(const QList<Listed> &listed);

private:
    // The ids of `listed` this write may be, made first first.
    QList<qint64> candidatesIn(const QList<Listed> &listed, const QSet<qint64> &made) const;
};
