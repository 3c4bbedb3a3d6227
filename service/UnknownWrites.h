#pragma once

#include "service/UnknownWrite.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>

// The logged-in user's writes whose result is not known, by everything they
// carry (their key). They belong to the user, not to the page that sent
// them: a page left and opened again finds them, and the same write sent
// from it is looked up first. They go when settled, or when the user's
// session ends. It also keeps, by content, the ids of what the user's writes
// are known to have made in the session: a look-up never takes one of them
// for another write of the same content. Main thread only.
class UnknownWrites : public QObject
{
    Q_OBJECT
public:
    static UnknownWrites &shared();

    // The unknown write of `key`, if one is kept.
    const UnknownWrite *find(const QString &key) const;
    // Keeps `write`; one of the same key kept before stays (its first press
    // and listing are where the look-up starts).
    void keep(const UnknownWrite &write);
    // The write of `key` is settled: found on the host, or sent again.
    void settle(const QString &key);
    qsizetype count() const { return m_writes.size(); }

    // A write of `content` made the item `id` on the host.
    void noteMade(const QString &content, qint64 id);
    QSet<qint64> made(const QString &content) const { return m_made.value(content); }

private:
    UnknownWrites();

    QList<UnknownWrite> m_writes;
    QHash<QString, QSet<qint64>> m_made;
};
