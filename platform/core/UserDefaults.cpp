/*
 * Keeps preferences in memory as a QVariantMap guarded by m_lock, read from one JSON file at
 * construction and written back whole. Each entry is wrapped by encode and unwrapped by decode so
 * its kind survives; an entry that fails to decode is dropped and reported. Setters mark the store
 * changed, which queues one save onto the main thread through m_saver, or saves at once when no
 * application exists. Problems are queued by report while locks are held and passed on by
 * deliverReports only after the locks are released, because the reporter may read preferences
 * again.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Sandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <utility>

namespace {

const QString kDomain = QStringLiteral("net.pacelet.Pacelet");

// Each value is stored as {"t": kind, "v": value} so that its kind survives
// the round trip through JSON (which alone would turn 170 into 170.0 and a
// date into text). 64-bit integers are kept as text to stay exact.
QJsonValue encode(const QVariant &value)
{
    QJsonObject out;
    switch (value.metaType().id()) {
    case QMetaType::QJsonValue:
        return encode(value.toJsonValue().toVariant());
    case QMetaType::QJsonObject:
        return encode(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray:
        return encode(value.toJsonArray().toVariantList());
    case QMetaType::Bool:
        out.insert("t", "b");
        out.insert("v", value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Every integer kind is widened to qint64 and written as decimal text, so 170 becomes
        // {"t":"i","v":"170"} and reads back as qint64 whatever its original width.
        out.insert("t", "i");
        out.insert("v", QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.insert("t", "r");
        out.insert("v", value.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // A date goes as milliseconds since the epoch in text and reads back as a QDateTime, so a
        // stored QDate returns as a QDateTime.
        out.insert("t", "d");
        out.insert("v", QString::number(value.toDateTime().toMSecsSinceEpoch()));
        break;
    case QMetaType::QByteArray:
        out.insert("t", "data");
        // Bytes go as base64 text, which a JSON string holds unchanged.
        out.insert("v", QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray list;
        // Items are encoded one by one, so a list of mixed kinds keeps each item's kind.
        for (const QVariant &item : value.toList())
            list.append(encode(item));
        out.insert("t", "a");
        out.insert("v", list);
        break;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), encode(it.value()));
        out.insert("t", "m");
        out.insert("v", map);
        break;
    }
    default:
        out.insert("t", "s");
        out.insert("v", value.toString());
        break;
    }
    return out;
}

// Text that is not a whole number within qint64, or a value that is not text at all, yields an
// invalid variant: "12x" under "i" reads as absent.
QVariant integerFrom(const QJsonValue &v)
{
    bool ok = false;
    const qint64 number = v.toString().toLongLong(&ok);
    return ok ? QVariant::fromValue(number) : QVariant();
}

// The stored value, or an invalid QVariant when the entry does not hold a
// value of the kind it names (a damaged or hand-edited file): such a key
// reads as absent rather than as a 0 or an empty text nobody wrote.
QVariant decode(const QJsonValue &stored)
{
    const QJsonObject in = stored.toObject();
    const QString kind = in.value("t").toString();
    const QJsonValue v = in.value("v");
    if (kind == "b")
        return v.isBool() ? QVariant(v.toBool()) : QVariant();
    if (kind == "i")
        return integerFrom(v);
    if (kind == "r")
        return v.isDouble() ? QVariant(v.toDouble()) : QVariant();
    if (kind == "d") {
        const QVariant ms = integerFrom(v);
        return ms.isValid() ? QVariant(QDateTime::fromMSecsSinceEpoch(ms.toLongLong())) : QVariant();
    }
    if (kind == "data")
        return v.isString() ? QVariant(QByteArray::fromBase64(v.toString().toLatin1())) : QVariant();
    // One item that fails to decode makes the whole list invalid, so the key is dropped rather
    // than kept shorter than it was written.
    if (kind == "a" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : v.toArray()) {
            const QVariant value = decode(item);
            if (!value.isValid())
                return {};
            list.append(value);
        }
        return list;
    }
    if (kind == "m" && v.isObject()) {
        QVariantMap map;
        const QJsonObject source = v.toObject();
        for (auto it = source.begin(); it != source.end(); ++it) {
            // As for lists: one bad member drops the whole dictionary.
            const QVariant value = decode(it.value());
            if (!value.isValid())
                return {};
            map.insert(it.key(), value);
        }
        return map;
    }
    // An unknown kind, or a "v" of the wrong JSON type such as an array under "s", reads as
    // absent.
    if (kind == "s" && v.isString())
        return v.toString();
    return {};
}

// The reporter and its queue are process-wide, shared by every instance and guarded by
// reporterLock alone.
QMutex reporterLock;
UserDefaults::Reporter reporter;
QStringList undelivered;
// Set on the thread building the shared instance, so that its constructor leaves delivery to
// standardUserDefaults, which holds sharedLock until construction ends.
thread_local bool makingShared = false;

// Problems are noted under the instance's lock and handed out after it is
// released: the reporter (the user log) reads preferences itself.
void report(const QString &message)
{
    QMutexLocker locker(&reporterLock);
    undelivered.append(message);
}

void deliverReports()
{
    QMutexLocker locker(&reporterLock);
    // The queue is taken and the reporter copied under the lock, then called without it, so a
    // reporter that reports, sets a reporter or reads preferences does not wait on reporterLock.
    const QStringList messages = std::exchange(undelivered, {});
    const UserDefaults::Reporter target = reporter;
    locker.unlock();
    for (const QString &message : messages) {
        if (target)
            target(message);
        else
            qWarning("%s", qPrintable(message));
    }
}

QMutex sharedLock;
std::unique_ptr<UserDefaults> shared;

} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : m_path(filePath)
{
    load();
    // Without a QCoreApplication there is no saver, and changed saves synchronously instead of
    // queuing.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_saver = std::make_unique<QObject>();
        // Moved to the application's thread so the queued save and the aboutToQuit slot run there
        // whichever thread built the instance; the connection ends when m_saver is destroyed.
        m_saver->moveToThread(app->thread());
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_saver.get(), [this] { synchronize(); });
    }
    // Reports from load go out here, except while standardUserDefaults holds sharedLock.
    if (!makingShared)
        deliverReports();
}

UserDefaults::~UserDefaults()
{
    // A burst still waiting for its queued save is written here; the queued call itself goes with
    // m_saver when the members are destroyed after this body.
    synchronize();
}

void UserDefaults::setReporter(Reporter newReporter)
{
    QMutexLocker locker(&reporterLock);
    reporter = std::move(newReporter);
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    QMutexLocker locker(&sharedLock);
    // sharedLock is released around delivery so that a reporter calling standardUserDefaults again
    // finds the instance made instead of blocking on the same non-recursive mutex.
    if (!shared) {
        makingShared = true;
        shared = std::make_unique<UserDefaults>(Sandbox::library() + "/Preferences/" + kDomain + ".json");
        makingShared = false;
        locker.unlock();
        deliverReports();
        locker.relock();
    }
    return *shared;
}

void UserDefaults::resetStandardUserDefaults()
{
    std::unique_ptr<UserDefaults> gone;
    {
        QMutexLocker locker(&sharedLock);
        gone = std::move(shared);
    }
    // Destroyed outside the lock: its last save may report, and the reporter
    // (the app's log) reads the preferences again.
    gone.reset();
}

void UserDefaults::load()
{
    QFile file(m_path);
    // A missing file is a first start: empty values, nothing reported.
    if (!file.exists())
        return;
    // An unreadable file is reported but left where it is, unlike a damaged one; the store starts
    // empty.
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("Preferences: cannot read %1: %2").arg(m_path, file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Unparsable text, or valid JSON whose root is an array or a scalar, counts as damaged; a
    // parse error's byte offset goes into the report.
    if (!document.isObject()) {
        moveDamagedFileAside(error.error != QJsonParseError::NoError
                                 ? QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)
                                 : QStringLiteral("not a JSON object"));
        return;
    }
    const QJsonObject root = document.object();
    QStringList dropped;
    // Each key decodes on its own, so one bad entry costs only that key; the names of all dropped
    // keys go in one report.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QVariant value = decode(it.value());
        if (value.isValid())
            m_values.insert(it.key(), value);
        else
            dropped.append(it.key());
    }
    if (!dropped.isEmpty()) {
        report(QStringLiteral("Preferences: %1 holds values of a kind it does not name; read as absent: %2")
                   .arg(m_path, dropped.join(QStringLiteral(", "))));
    }
}

void UserDefaults::moveDamagedFileAside(const QString &cause)
{
    // Kept for a look (and any value still to be had from it), never read
    // again and never overwritten.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    // A stamp already taken gets a counter, so two damaged files within one second end as
    // "<stamp>" and "<stamp>-2"; n rises until a name is free.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // If the rename fails, the damaged file stays in place and the store still starts empty.
    const bool moved = QFile::rename(m_path, aside);
    report(moved ? QStringLiteral("Preferences: %1 is damaged (%2); moved to %3; starting with no preferences")
                       .arg(m_path, cause, aside)
                 : QStringLiteral("Preferences: %1 is damaged (%2) and cannot be moved aside; starting with no "
                                  "preferences")
                       .arg(m_path, cause));
}

void UserDefaults::changed()
{
    // m_pending records that the values differ from the file; m_scheduled keeps at most one save
    // queued, so three writes in one event-loop turn cause one save holding all three.
    m_pending = true;
    if (m_scheduled)
        return;
    if (!m_saver) {
        saveIfPending();
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        m_saver.get(),
        [this] {
            QMutexLocker locker(&m_lock);
            m_scheduled = false;
            saveIfPending();
            locker.unlock();
            deliverReports();
        },
        Qt::QueuedConnection);
}

bool UserDefaults::saveIfPending()
{
    if (!m_pending)
        return true;
    // Cleared before writing so that a failed save can set it again.
    m_pending = false;
    Sandbox::makePrivateFolder(QFileInfo(m_path).absolutePath());
    QJsonObject root;
    // The whole map is written each time.
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        root.insert(it.key(), encode(it.value()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file whole.
    QSaveFile file(m_path);
    // The preferences hold tokens: the user's alone.
    if (Sandbox::openPrivateFile(file)) {
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        if (file.commit())
            return true;
    }
    // Still pending: the next write or `synchronize` tries again.
    m_pending = true;
    report(QStringLiteral("Preferences: cannot save %1: %2").arg(m_path, file.errorString()));
    return false;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    return m_values.contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Lists and dictionaries read as empty text rather than through QVariant's conversion; an
    // absent key also gives an empty string.
    if (value.metaType().id() == QMetaType::QVariantMap || value.metaType().id() == QMetaType::QVariantList)
        return QString();
    return value.toString();
}

namespace {

// A real number's whole part; one no integer can hold (too large, not a
// number) reads 0 like any other value that is not a number.
qint64 truncated(double number)
{
    // Reals at or beyond plus or minus 2^63 would overflow the cast, so they, infinities and NaN
    // give 0.
    if (!std::isfinite(number) || number <= -9223372036854775808.0 || number >= 9223372036854775808.0)
        return 0;
    return static_cast<qint64>(number);
}

} // namespace

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // A stored real is truncated toward zero: 12.9 gives 12, -12.9 gives -12.
    if (value.metaType().id() == QMetaType::Double)
        return truncated(value.toDouble());
    if (value.metaType().id() == QMetaType::QString) {
        // Whole digits are read exactly: a 64-bit id as text loses its last
        // digits through a double.
        bool exact = false;
        const qint64 number = value.toString().trimmed().toLongLong(&exact);
        return exact ? number : truncated(value.toString().trimmed().toDouble());
    }
    // Other kinds use QVariant's conversion: a stored true gives 1, an absent key 0.
    return value.toLongLong();
}

std::optional<qint64> UserDefaults::integerValueForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Only whole reals smaller than 9e15 in size pass, a range in which a double holds every
        // integer exactly: 3.0 gives 3, while 3.5 and 1e16 give nothing.
        if (number == std::trunc(number) && std::abs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Text must be a whole number after trimming: "42" gives 42, "42.0" gives nothing.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        // Bools, dates, lists, dictionaries and absent keys give nothing.
        return std::nullopt;
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    // An absent key, or text that is no number, reads as 0.0.
    return objectForKey(key).toDouble();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Text is true when it parses as a non-zero integer or is "true" or "yes" in any case: "2" and
    // "YES" are true, while "0", "no" and "1.5" are false.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().toLongLong() != 0 || value.toString().compare("true", Qt::CaseInsensitive) == 0
            || value.toString().compare("yes", Qt::CaseInsensitive) == 0;
    return value.toBool();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker locker(&m_lock);
    // A copy, so callers read it without holding the lock.
    return m_values;
}

namespace {

// JSON values (a service reply copied "as it comes") are kept as the plain
// kinds they hold, so they survive the round trip through the file.
QVariant plain(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QJsonValue:
        return value.toJsonValue().toVariant();
    case QMetaType::QJsonObject:
        return value.toJsonObject().toVariantMap();
    case QMetaType::QJsonArray:
        return value.toJsonArray().toVariantList();
    // A document holding neither an array nor an object goes through object() and becomes an empty
    // dictionary.
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        return doc.isArray() ? QVariant(doc.array().toVariantList()) : QVariant(doc.object().toVariantMap());
    }
    default:
        return value;
    }
}

} // namespace

void UserDefaults::setObject(const QVariant &rawValue, const QString &key)
{
    const QVariant value = plain(rawValue);
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QMutexLocker locker(&m_lock);
    // The same value again changes nothing on disk: no save for it.
    const auto stored = m_values.constFind(key);
    // The kind is compared as well as the value, since QVariant equality compares numbers across
    // kinds: storing int 1 over a real 1.0 still saves, so the file records the new kind.
    if (stored != m_values.constEnd() && stored->metaType() == value.metaType() && *stored == value)
        return;
    m_values.insert(key, value);
    // changed runs under m_lock as it requires; delivery waits until after unlocking, so the
    // failure of an immediate save reaches the reporter without the lock held.
    changed();
    locker.unlock();
    deliverReports();
}

// Stored as qint64, the kind a loaded integer has, so setting a loaded integer to its own value
// saves nothing.
void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(QVariant::fromValue(value), key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }
void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker locker(&m_lock);
    // Only a key that was present causes a save.
    if (m_values.remove(key) > 0)
        changed();
    locker.unlock();
    deliverReports();
}

void UserDefaults::removePersistentDomain()
{
    QMutexLocker locker(&m_lock);
    m_values.clear();
    // Clearing m_pending means a save already queued finds nothing to write and does not recreate
    // the file just removed.
    m_pending = false;
    // A file that does not exist is not an error.
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        report(QStringLiteral("Preferences: cannot remove %1").arg(m_path));
    locker.unlock();
    deliverReports();
}

bool UserDefaults::synchronize()
{
    QMutexLocker locker(&m_lock);
    // Returns true at once when nothing is pending.
    const bool saved = saveIfPending();
    locker.unlock();
    deliverReports();
    return saved;
}
