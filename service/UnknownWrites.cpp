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
    connect(&UserSession::shared(), &UserSession::ended, this, [this] { m_writes.clear(); });
}

const UnknownWrite *UnknownWrites::find(const QString &content) const
{
    for (const UnknownWrite &write : m_writes) {
        if (write.content == content)
            return &write;
    }
    return nullptr;
}

void UnknownWrites::keep(const UnknownWrite &write)
{
    if (!find(write.content))
        m_writes.append(write);
}

void UnknownWrites::settle(const QString &content)
{
    m_writes.removeIf([&content](const UnknownWrite &write) { return write.content == content; });
}
