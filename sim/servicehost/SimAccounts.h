#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class SimDeviceBindings;

// The simulated service host's accounts: one per phone number, with its
// user id, profile and a salted hash of the password (the password itself is
// never kept); and the phone codes waiting to be used. Which devices an
// account holds is kept by SimDeviceBindings; the push service notes the
// client ids users submit.
class SimAccounts
{
public:
    static constexpr int kCodeDigits = 6;
    static constexpr qint64 kCodeLifetimeMs = 10 * 60 * 1000;
    // The fifth wrong try spends the code: a new one must be requested.
    static constexpr int kMaxWrongTries = 5;
    static constexpr qint64 kFirstUserId = 10001;

    struct Account
    {
        qint64 userId = 0;
        QString phoneNumber;
        QByteArray salt;
        QByteArray passwordHash;
        // The profile fields of the login and registration replies
        // (Nickname, Height, ...) and admin, signText and Hobby.
        QJsonObject profile;
        // The photo album, oldest first: {"PicUrl", "AlbumId"} each.
        QJsonArray album;
    };

    enum class CodeCheck { Accepted, Wrong, NonePending };

    // Issues a fresh code for the number (replacing any earlier one) and
    // reports it to the code observer.
    QString issueCode(const QString &phoneNumber);
    // The number's code while it can still be used.
    std::optional<QString> pendingCode(const QString &phoneNumber) const;
    // Checks a code: a right one is spent; so is one after kMaxWrongTries
    // wrong tries. An expired code counts as none.
    CodeCheck checkCode(const QString &phoneNumber, const QString &code);

    const Account *find(const QString &phoneNumber) const;
    Account *find(const QString &phoneNumber);
    const Account *findByUserId(qint64 userId) const;
    Account *findByUserId(qint64 userId);
    // Changes one profile field of the user's account; false without one.
    bool setProfileField(qint64 userId, const QString &field, const QJsonValue &value);
    // Appends a photo to the user's album; false without an account.
    bool addAlbumPhoto(qint64 userId, qint64 albumId, const QString &url);
    // Removes the photo of that id from whichever album holds it.
    bool removeAlbumPhoto(qint64 albumId);
    QList<Account> accounts() const { return m_accounts.values(); }
    // A new account with the default profile and the given nickname.
    Account &create(const QString &phoneNumber, const QString &password, const QString &nickname);
    // The same with a user id of its own, as the demo's seeded people have
    // (ids far from those registration hands out).
    Account &createWithUserId(qint64 userId, const QString &phoneNumber, const QString &password,
                              const QString &nickname);
    void setPassword(Account &account, const QString &password) const;
    bool checkPassword(const Account &account, const QString &password) const;

    // The profile as the registration reply carries it, and the whole login
    // reply: the profile with the account's devices and current MAC as
    // `devices` keeps them.
    static QJsonObject profileReply(const Account &account);
    static QJsonObject loginReply(const Account &account, const SimDeviceBindings &devices);

    // Milliseconds since 1970; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void setCodeObserver(std::function<void(const QString &phoneNumber, const QString &code)> observer)
    {
        m_codeObserver = std::move(observer);
    }

private:
    struct PendingCode
    {
        QString code;
        qint64 issuedMs = 0;
        int wrongTries = 0;
    };

    qint64 now() const;
    bool isLive(const PendingCode &pending) const;
    static QByteArray hash(const QString &password, const QByteArray &salt);

    QMap<QString, Account> m_accounts;
    QHash<QString, PendingCode> m_codes;
    qint64 m_nextUserId = kFirstUserId;
    std::function<qint64()> m_clock;
    std::function<void(const QString &, const QString &)> m_codeObserver;
};
