/*
 * Keeps the users in a map by name and applies the platform's user operations to them, each
 * returning a SimCardBusinessStatus code. Sign-in counts consecutive wrong passwords per user and
 * sets the lock flag once the count reaches kFailuresBeforeLock. Once locked, login refuses the
 * user before looking at the password. Of these members only add, which replaces the whole record,
 * sets the flag back, because modify restores the stored count and lock after copying the new
 * data.
 */
#include "sim/cardplatform/business/SimCardUsers.h"

#include "sim/cardplatform/business/SimCardBusinessStatus.h"

// A taken name is refused rather than overwritten, unlike add, which replaces any existing record.
uint16_t SimCardUsers::registerUser(const std::string &name, const User &user)
{
    if (m_users.count(name))
        return SimCardBusinessStatus::kUserRegistered;
    m_users[name] = user;
    return SimCardBusinessStatus::kDone;
}

SimCardUsers::LoginResult SimCardUsers::login(const std::string &name, const std::string &password)
{
    const auto found = m_users.find(name);
    if (found == m_users.end())
        return {SimCardBusinessStatus::kUserNotRegistered, std::nullopt, std::nullopt};
    User &user = found->second;
    // The lock is checked before the password, so even the right password is refused and the
    // failure count stops growing. The count is cast to uint8_t for the reply.
    if (user.locked)
        return {SimCardBusinessStatus::kUserLocked, static_cast<uint8_t>(user.failures), kLockMinutes};
    if (user.password != password) {
        ++user.failures;
        // Example with kFailuresBeforeLock 5: wrong passwords one to four return kWrongPassword
        // with counts 1 to 4 and lock time 0; the fifth returns kUserLocked with count 5 and
        // kLockMinutes.
        if (user.failures >= kFailuresBeforeLock) {
            user.locked = true;
            return {SimCardBusinessStatus::kUserLocked, static_cast<uint8_t>(user.failures), kLockMinutes};
        }
        return {SimCardBusinessStatus::kWrongPassword, static_cast<uint8_t>(user.failures), uint8_t(0)};
    }
    // A success resets the count, so only wrong passwords in a row lead to a lock.
    user.failures = 0;
    return {SimCardBusinessStatus::kDone, std::nullopt, std::nullopt};
}

uint16_t SimCardUsers::changePassword(const std::string &name, const std::string &oldPassword,
                                   const std::string &newPassword)
{
    const auto found = m_users.find(name);
    if (found == m_users.end())
        return SimCardBusinessStatus::kUserNotRegistered;
    if (found->second.password != oldPassword)
        return SimCardBusinessStatus::kWrongPassword;
    found->second.password = newPassword;
    return SimCardBusinessStatus::kDone;
}

uint16_t SimCardUsers::modify(const std::string &name, const User &changes)
{
    const auto found = m_users.find(name);
    if (found == m_users.end())
        return SimCardBusinessStatus::kUserNotRegistered;
    User &user = found->second;
    // The caller's copy carries its own failures and locked values; saving and restoring the
    // stored ones means modify never changes the sign-in state.
    const int failures = user.failures;
    const bool locked = user.locked;
    user = changes;
    user.failures = failures;
    user.locked = locked;
    return SimCardBusinessStatus::kDone;
}

std::optional<SimCardUsers::User> SimCardUsers::find(const std::string &name) const
{
    const auto found = m_users.find(name);
    if (found == m_users.end())
        return std::nullopt;
    return found->second;
}
