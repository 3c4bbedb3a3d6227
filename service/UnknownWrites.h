#pragma once

#include "service/UnknownWrite.h"

#include <QList>
#include <QObject>

// The logged-in user's writes whose result is not known, by their content.
// They belong to the user, not to the page that sent them: a page left and
// opened again finds them, and the same content sent from it is looked up
// first. They go when settled, or when the user's session ends. Main thread
// only.
class UnknownWrites : public QObject
{
    Q_OBJECT
public:
    static UnknownWrites &shared();

    // The unknown write of `content`, if one is kept.
    const UnknownWrite *find(const QString &content) const;
    // Keeps `write`; one of the same content kept before stays (its first
    // press and listing are where the look-up starts).
    void keep(const UnknownWrite &write);
    // The write of `content` is settled: found on the host, or sent again.
    void settle(const QString &content);
    qsizetype count() const { return m_writes.size(); }

private:
    UnknownWrites();

    QList<UnknownWrite> m_writes;
};
