#pragma once

#include "service/UnknownWrite.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

// The logged-in user's writes whose result is not known, by everything they
// carry (their key), in the Unknown_Write table of the local store over the
// store's one connection: they belong to the user, not to the page that sent
// them nor to the run of the app. A page left and opened again, or the app
// started again, finds them, and the same write sent then is looked up
// first. They go when settled, or when the user's session ends (a logout
// also empties the table with the rest of the user's store). It also keeps,
// by content, the ids of what the user's writes are known to have made
// while a write of that content is kept (Unknown_Write_Made): a look-up
// never takes one of them for another write of the same content. Main
// thread only.
class UnknownWrites : public QObject
{
    Q_OBJECT
public:
    static UnknownWrites &shared();

    // The unknown write of `key`, if one is kept.
    std::optional<UnknownWrite> find(const QString &key) const;
    // The kept writes of `content`, in the order of their first press.
    QList<UnknownWrite> keptWith(const QString &content) const;
    // Keeps `write`; one of the same key kept before stays (its first press
    // and listing are where the look-up starts).
    void keep(const UnknownWrite &write);
    // The write of `key` is settled: found on the host, or sent again.
    void settle(const QString &key);
    qsizetype count() const;

    // A write of `content` made the item `id` on the host.
    void noteMade(const QString &content, qint64 id);
    QSet<qint64> made(const QString &content) const;

private:
    UnknownWrites();
};
