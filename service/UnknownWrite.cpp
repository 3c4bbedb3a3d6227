#include "service/UnknownWrite.h"

#include "service/ServiceRequest.h"

#include <QCryptographicHash>

QString UnknownWrite::contentOf(const QString &kind, const QString &where, const QString &text)
{
    return kind + QLatin1Char(' ') + where + QLatin1Char('\n') + ServiceRequest::rawTextAsSent(text);
}

QString UnknownWrite::keyOf(const QString &content, const QList<QByteArray> &parts)
{
    if (parts.isEmpty())
        return content;
    QStringList hashes;
    for (const QByteArray &part : parts)
        hashes.append(QString::fromLatin1(QCryptographicHash::hash(part, QCryptographicHash::Sha256).toHex()));
    // The parts lead on a line of their own, their count first: a content
    // starts with its kind, never a digit, so no two writes share a key.
    return QString::number(parts.size()) + QLatin1Char(' ') + hashes.join(QLatin1Char(' ')) + QLatin1Char('\n')
        + content;
}

void UnknownWrite::setListedBefore(const QList<Listed> &listed)
{
    m_idsBefore.clear();
    for (const Listed &item : listed)
        m_idsBefore.insert(item.id);
}

std::optional<qint64> UnknownWrite::heldIn(const QList<Listed> &listed, const QSet<qint64> &madeByOthers) const
{
    std::optional<Listed> newest;
    for (const Listed &item : listed) {
        if (item.content != content || m_idsBefore.contains(item.id) || madeByOthers.contains(item.id))
            continue;
        if (!newest || item.hostTime > newest->hostTime)
            newest = item;
    }
    if (!newest)
        return std::nullopt;
    return newest->id;
}
