#include "service/UnknownWrites.h"

#include "app/UserSession.h"
#include "platform/core/ServiceRegistry.h"

UnknownWrites &UnknownWrites::shared()
{
    return ServiceRegistry::single<UnknownWrites>("UnknownWrites", [] { return new UnknownWrites; });
}

UnknownWrites::UnknownWrites()
{
    // A logout leaves nothing of the user's writes for the next user.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] {
        m_writes.clear();
        m_made.clear();
    });
}

const UnknownWrite *UnknownWrites::find(const QString &key) const
{
    for (const UnknownWrite &write : m_writes) {
        if (write.key == key)
            return &write;
    }
    return nullptr;
}

void UnknownWrites::keep(const UnknownWrite &write)
{
    if (!find(write.key))
        m_writes.append(write);
}

void UnknownWrites::settle(const QString &key)
{
    m_writes.removeIf([&key](const UnknownWrite &write) { return write.key == key; });
}

void UnknownWrites::noteMade(const QString &content, qint64 id)
{
    m_made[content].insert(id);
}
