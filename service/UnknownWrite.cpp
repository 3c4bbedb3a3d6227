/*
 * Builds the strings that identify a write, its content and its key. It also matches kept writes
 * to a host listing, handing each write the lowest new id of its content that nothing else took.
 */
#include "service/UnknownWrite.h"

#include "service/ServiceRequest.h"

#include <QCryptographicHash>

#include <algorithm>

QString UnknownWrite::contentOf(const QString &kind, const QString &where, const QString &text)
{
    // For kind "moment" and where "12" the content is "moment 12", a newline, then the text as
    // rawTextAsSent renders it.
    return kind + QLatin1Char(' ') + where + QLatin1Char('\n') + ServiceRequest::rawTextAsSent(text);
}

QString UnknownWrite::hashOf(const QByteArray &part)
{
    return QString::fromLatin1(QCryptographicHash::hash(part, QCryptographicHash::Sha256).toHex());
}

QString UnknownWrite::keyOf(const QString &content, const QStringList &partHashes)
{
    // With no parts the key is the content itself; with hashes h1 and h2 it is "2 h1 h2", a
    // newline, then the content.
    if (partHashes.isEmpty())
        return content;
    // The parts lead on a line of their own, their count first: a content
    // starts with its kind, never a digit, so no two writes share a key.
    return QString::number(partHashes.size()) + QLatin1Char(' ') + partHashes.join(QLatin1Char(' ')) + QLatin1Char('\n')
        + content;
}

void UnknownWrite::setListedBefore(const QList<Listed> &listed)
{
    idsBefore.clear();
    for (const Listed &item : listed)
        idsBefore.insert(item.id);
}

QList<qint64> UnknownWrite::candidatesIn(const QList<Listed> &listed, const QSet<qint64> &made) const
{
    QList<qint64> ids;
    for (const Listed &item : listed) {
        if (item.content == content && !idsBefore.contains(item.id) && !made.contains(item.id))
            ids.append(item.id);
    }
    // Sorted ascending, so first() is the lowest id, the item the host made first.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QHash<QString, qint64> UnknownWrite::claims(const QList<UnknownWrite> &kept, const QList<Listed> &listed,
                                            const QSet<qint64> &made)
{
    QHash<QString, qint64> claimed;
    QSet<qint64> taken = made;
    // Walks kept from the last press back; each claimed id joins taken, so an earlier write can
    // never get the same item.
    for (auto write = kept.crbegin(); write != kept.crend(); ++write) {
        const QList<qint64> ids = write->candidatesIn(listed, taken);
        if (ids.isEmpty())
            continue;
        claimed.insert(write->key, ids.first());
        taken.insert(ids.first());
    }
    return claimed;
}
