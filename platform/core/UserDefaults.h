#pragma once

#include <QMutex>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QObject;

// The app's preference store: named values that keep their kind across a
// restart (64-bit integer, real, bool, text, date, data, list, dictionary).
// An absent key reads as an invalid QVariant, distinct from a stored 0.
// Writes in a burst are saved together, atomically (temporary file and
// rename), on the next turn of the main event loop, on `synchronize`, at quit
// and when the instance goes away, so a crash never leaves a half-written
// file. A damaged file is moved aside and reported; the values start empty.
// A failed save is reported. Safe to use from any thread.
class UserDefaults
{
public:
    // Receives each problem with the file as one line for the user.
    using Reporter = std::function<void(const QString &message)>;

    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Where problems go; standard error when none is set.
    static void setReporter(Reporter reporter);

    // The app's one domain, kept in the sandbox's Library/Preferences.
    static UserDefaults &standardUserDefaults();
    // Drops the shared instance so that the next use reads the current
    // sandbox's file again (a new test's sandbox, or a simulated restart).
    static void resetStandardUserDefaults();

    QVariant objectForKey(const QString &key) const;
    bool contains(const QString &key) const;
    QString stringForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const; // absent or not a number: 0
    // A whole number stored as integer, real or text; nothing for an absent
    // key and for a value of another kind, so that garbage never reads as 0.
    std::optional<qint64> integerValueForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QVariantMap dictionaryRepresentation() const;

    // An invalid value removes the key.
    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void setBool(bool value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Removes every key of the domain (logout).
    void removePersistentDomain();
    // Saves pending writes now; false when the save failed.
    bool synchronize();

    QString filePath() const { return m_path; }

private:
    void load();
    void moveDamagedFileAside(const QString &cause);
    // Both with m_lock held.
    void changed();
    bool saveIfPending();

    const QString m_path;
    mutable QMutex m_lock;
    QVariantMap m_values;
    bool m_pending = false;
    bool m_scheduled = false;
    // Lives on the main thread; the queued saves and the quit hook run on it
    // and end with it.
    std::unique_ptr<QObject> m_saver;
};
