/*
 * Keeps accounts keyed by phone number and at most one pending code per number. A code goes from
 * issueCode to checkCode, which removes it when it is right, when it has expired, or on the fifth
 * wrong try; pendingCode only reads it. Passwords are stored as PBKDF2-SHA256 of a random salt,
 * and a try is checked by hashing it again with the stored salt. Time comes from the setClock
 * source, or from the system clock when none is set.
 */
#include "sim/servicehost/SimAccounts.h"

#include "sim/servicehost/SimDeviceBindings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <utility>

namespace {

// The salt length is a multiple of 4, so randomBytes fills every byte with whole 32-bit words.
constexpr int kSaltBytes = 16;
constexpr int kHashIterations = 4096;
constexpr int kHashBytes = 32;

// What a new account's profile starts with.
constexpr int kDefaultHeightCm = 170;
constexpr int kDefaultWeightKg = 70;
constexpr int kSexUnset = 0;
constexpr int kFirstLevel = 1;
constexpr int kFirstLevelSteps = 10000;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // ORs the XOR of every byte pair, so the loop runs the full length whatever the first
    // differing byte is.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

qint64 SimAccounts::now() const { return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch(); }

bool SimAccounts::isLive(const PendingCode &pending) const
{
    // A code issued after now, as happens when the clock is moved back, has a negative age and is
    // not live. Example: a code issued at 1000 is live up to 600999 and dead from 601000.
    const qint64 age = now() - pending.issuedMs;
    return age >= 0 && age < kCodeLifetimeMs;
}

QString SimAccounts::issueCode(const QString &phoneNumber)
{
    PendingCode pending;
    // bounded gives 0 to 999999, which is zero-padded to six digits, e.g. 42 becomes "000042".
    pending.code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), kCodeDigits, 10, QLatin1Char('0'));
    pending.issuedMs = now();
    m_codes.insert(phoneNumber, pending);
    // The observer is told only after the code is stored, so it can already read the code back
    // through pendingCode.
    if (m_codeObserver)
        m_codeObserver(phoneNumber, pending.code);
    return pending.code;
}

std::optional<QString> SimAccounts::pendingCode(const QString &phoneNumber) const
{
    const auto found = m_codes.constFind(phoneNumber);
    if (found == m_codes.constEnd() || !isLive(*found))
        return std::nullopt;
    return found->code;
}

SimAccounts::CodeCheck SimAccounts::checkCode(const QString &phoneNumber, const QString &code)
{
    const auto found = m_codes.find(phoneNumber);
    if (found == m_codes.end())
        return CodeCheck::NonePending;
    if (!isLive(*found)) {
        // An expired code is erased on its first check, so later checks also report NonePending.
        m_codes.erase(found);
        return CodeCheck::NonePending;
    }
    if (found->code == code) {
        m_codes.erase(found);
        return CodeCheck::Accepted;
    }
    // The count is stored in the entry. With a limit of 5, tries one to four leave the code
    // usable, and the fifth erases it.
    if (++found->wrongTries >= kMaxWrongTries)
        m_codes.erase(found);
    return CodeCheck::Wrong;
}

const SimAccounts::Account *SimAccounts::find(const QString &phoneNumber) const
{
    const auto found = m_accounts.constFind(phoneNumber);
    return found == m_accounts.constEnd() ? nullptr : &*found;
}

SimAccounts::Account *SimAccounts::find(const QString &phoneNumber)
{
    const auto found = m_accounts.find(phoneNumber);
    return found == m_accounts.end() ? nullptr : &*found;
}

const SimAccounts::Account *SimAccounts::findByUserId(qint64 userId) const
{
    // A linear scan over all accounts, since the map is keyed by phone number and not by user id.
    for (const Account &account : m_accounts) {
        if (account.userId == userId)
            return &account;
    }
    return nullptr;
}

SimAccounts::Account *SimAccounts::findByUserId(qint64 userId)
{
    // Reuses the const lookup and drops the const, which is valid because this object is
    // non-const.
    return const_cast<Account *>(std::as_const(*this).findByUserId(userId));
}

bool SimAccounts::setProfileField(qint64 userId, const QString &field, const QJsonValue &value)
{
    Account *account = findByUserId(userId);
    if (!account)
        return false;
    account->profile.insert(field, value);
    return true;
}

bool SimAccounts::addAlbumPhoto(qint64 userId, qint64 albumId, const QString &url)
{
    Account *account = findByUserId(userId);
    if (!account)
        return false;
    account->album.append(QJsonObject{{QStringLiteral("PicUrl"), url}, {QStringLiteral("AlbumId"), albumId}});
    return true;
}

bool SimAccounts::removeAlbumPhoto(qint64 albumId)
{
    for (Account &account : m_accounts) {
        for (qsizetype i = 0; i < account.album.size(); ++i) {
            // Only the first photo with a matching id is removed, searching the accounts in
            // phone-number order.
            if (account.album.at(i).toObject().value(QStringLiteral("AlbumId")).toInteger() == albumId) {
                account.album.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

SimAccounts::Account &SimAccounts::create(const QString &phoneNumber, const QString &password, const QString &nickname)
{
    return createWithUserId(m_nextUserId++, phoneNumber, password, nickname);
}

SimAccounts::Account &SimAccounts::createWithUserId(qint64 userId, const QString &phoneNumber, const QString &password,
                                                    const QString &nickname)
{
    Account account;
    account.userId = userId;
    account.phoneNumber = phoneNumber;
    // A fresh salt is drawn here too, so two accounts with the same password store different
    // hashes.
    setPassword(account, password);
    account.profile = QJsonObject{
        {QStringLiteral("Nickname"), nickname},
        {QStringLiteral("Height"), kDefaultHeightCm},
        {QStringLiteral("Weight"), kDefaultWeightKg},
        {QStringLiteral("Sex"), kSexUnset},
        {QStringLiteral("city"), QString()},
        {QStringLiteral("province"), QString()},
        {QStringLiteral("headImgUrl"), QString()},
        {QStringLiteral("healthPoints"), 0},
        {QStringLiteral("level"), kFirstLevel},
        {QStringLiteral("totalSteps"), 0},
        {QStringLiteral("nextleveldistance"), kFirstLevelSteps},
        {QStringLiteral("admin"), 0},
        {QStringLiteral("signText"), QString()},
        {QStringLiteral("Hobby"), QString()},
    };
    // Returns a reference to the copy held in the map, not to the local account.
    return *m_accounts.insert(phoneNumber, account);
}

QByteArray SimAccounts::hash(const QString &password, const QByteArray &salt)
{
    // 4096 iterations of SHA-256 PBKDF2 give a 32-byte hash, which is compared with the stored
    // one.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kHashIterations,
                                              kHashBytes);
}

void SimAccounts::setPassword(Account &account, const QString &password) const
{
    account.salt = randomBytes(kSaltBytes);
    account.passwordHash = hash(password, account.salt);
}

bool SimAccounts::checkPassword(const Account &account, const QString &password) const
{
    return sameBytes(hash(password, account.salt), account.passwordHash);
}

QJsonObject SimAccounts::profileReply(const Account &account)
{
    // These fields stay in the stored profile and appear only in loginReply.
    static const QStringList kLoginOnly = {QStringLiteral("admin"), QStringLiteral("signText"), QStringLiteral("Hobby")};
    QJsonObject reply = account.profile;
    for (const QString &key : kLoginOnly)
        reply.remove(key);
    reply.insert(QStringLiteral("UserId"), account.userId);
    reply.insert(QStringLiteral("PhoneNumber"), account.phoneNumber);
    return reply;
}

QJsonObject SimAccounts::loginReply(const Account &account, const SimDeviceBindings &devices)
{
    QJsonObject reply = account.profile;
    reply.insert(QStringLiteral("UserId"), account.userId);
    reply.insert(QStringLiteral("PhoneNumber"), account.phoneNumber);
    // Devices come as full records in bind order. currentMac is an empty string when the user has
    // no current device.
    reply.insert(QStringLiteral("data"), devices.devicesOf(account.userId));
    reply.insert(QStringLiteral("currentMac"), devices.currentMac(account.userId));
    return reply;
}
