/*
 * end bumps the session number before ended fires, so bound work stops first.
 */
#include "app/UserSession.h"

#include "platform/core/ServiceRegistry.h"

UserSession &UserSession::shared()
{
    return ServiceRegistry::single<UserSession>("UserSession", [] { return new UserSession; });
}

void UserSession::end()
{
    ++s_current;
    emit ended();
}
