#include "platform/core/UserDefaults.h"

#include "platform/core/Sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
        out.insert("t", "d");
        out.insert("v", QString::number(value.toDateTime().toMSecsSinceEpoch()));
        break;
    case QMetaType::QByteArray:
        out.insert("t", "data");
        out.insert("v", QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray list;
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

QVariant decode(const QJsonValue &stored)
{
    const QJsonObject in = stored.toObject();
    const QString kind = in.value("t").toString();
    const QJsonValue v = in.value("v");
    if (kind == "b")
        return v.toBool();
    if (kind == "i")
        return v.toString().toLongLong();
    if (kind == "r")
        return v.toDouble();
    if (kind == "d")
        return QDateTime::fromMSecsSinceEpoch(v.toString().toLongLong());
    if (kind == "data")
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (kind == "a") {
        QVariantList list;
        for (const QJsonValue &item : v.toArray())
            list.append(decode(item));
        return list;
    }
    if (kind == "m") {
        QVariantMap map;
        const QJsonObject source = v.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), decode(it.value()));
        return map;
    }
    return v.toString();
}

QMutex sharedLock;
std::unique_ptr<UserDefaults> shared;

} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : m_path(filePath)
{
    load();
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    QMutexLocker locker(&sharedLock);
    if (!shared)
        shared = std::make_unique<UserDefaults>(Sandbox::library() + "/Preferences/" + kDomain + ".json");
    return *shared;
}

void UserDefaults::resetStandardUserDefaults()
{
    QMutexLocker locker(&sharedLock);
    shared.reset();
}

void UserDefaults::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it)
        m_values.insert(it.key(), decode(it.value()));
}

bool UserDefaults::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonObject root;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        root.insert(it.key(), encode(it.value()));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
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
    if (value.metaType().id() == QMetaType::QVariantMap || value.metaType().id() == QMetaType::QVariantList)
        return QString();
    return value.toString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::Double)
        return static_cast<qint64>(value.toDouble());
    if (value.metaType().id() == QMetaType::QString)
        return static_cast<qint64>(value.toString().trimmed().toDouble());
    return value.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return objectForKey(key).toDouble();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().toLongLong() != 0 || value.toString().compare("true", Qt::CaseInsensitive) == 0
            || value.toString().compare("yes", Qt::CaseInsensitive) == 0;
    return value.toBool();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker locker(&m_lock);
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
    m_values.insert(key, value);
    save();
}

void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(QVariant::fromValue(value), key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }
void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker locker(&m_lock);
    if (m_values.remove(key) > 0)
        save();
}

void UserDefaults::removePersistentDomain()
{
    QMutexLocker locker(&m_lock);
    m_values.clear();
    QFile::remove(m_path);
}

bool UserDefaults::synchronize()
{
    QMutexLocker locker(&m_lock);
    return save();
}
