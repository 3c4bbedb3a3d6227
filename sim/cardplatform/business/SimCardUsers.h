#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The users of the simulated card platform and their sign-in state.
class SimCardUsers
{
public:
    struct User
    {
        std::string password;
        uint8_t type = 0;
        std::string mail;
        std::string phone;
        std::string realName;
        uint8_t certType = 0xFF;
        std::string certNo;
        int failures = 0;
        bool locked = false;
    };

    // What a sign-in answers: the status and, for a refused password, the
    // failure count and lock time.
    struct LoginResult
    {
        uint16_t status = 0;
        std::optional<uint8_t> failureNum;
        std::optional<uint8_t> lockTime;
    };

    // A user is locked after this many wrong passwords in a row.
    static constexpr int kFailuresBeforeLock = 5;
    // Minutes a locked user is told to wait.
    static constexpr uint8_t kLockMinutes = 30;

    // 10 07 when the name is taken.
    uint16_t registerUser(const std::string &name, const User &user);
    // 10 00 unknown, 10 01 wrong password (with the count), 10 11 locked.
    LoginResult login(const std::string &name, const std::string &password);
    // 10 00 unknown, 10 01 wrong old password.
    uint16_t changePassword(const std::string &name, const std::string &oldPassword, const std::string &newPassword);
    // 10 00 unknown.
    uint16_t modify(const std::string &name, const User &changes);

    std::optional<User> find(const std::string &name) const;
    void add(const std::string &name, const User &user) { m_users[name] = user; }

private:
    std::map<std::string, User> m_users;
};
