#pragma once

#include <QStringList>

// The user's unbinds whose end is not known, kept in the local store (its own
// table over the store's one connection) so that they outlive a restart: a
// band the host may have let go is neither linked nor synced until its
// binding has been read back. A logout wipes them with the rest of the
// user's store. MACs are kept in upper case. Main thread only.
class UnsettledUnbinds
{
public:
    static QStringList macs();
    static void keep(const QString &mac);
    static void settle(const QString &mac);
};
