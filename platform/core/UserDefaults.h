#pragma once

#include <QMutex>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The app's preference store: named values that keep their kind across a
// restart (64-bit integer, real, bool, text, date, data, list, dictionary).
// An absent key reads as an invalid QVariant, distinct from a stored 0.
// Every write goes to disk at once, atomically (temporary file and rename),
// so a crash never leaves a half-written file. Safe to use from any thread.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &filePath);

    // The app's one domain, kept in the sandbox's Library/Preferences.
    static UserDefaults &standardUserDefaults();
    // Drops the shared instance so that the next use reads the current
    // sandbox's file again (a new test's sandbox, or a simulated restart).
    static void resetStandardUserDefaults();

    QVariant objectForKey(const QString &key) const;
    bool contains(const QString &key) const;
    QString stringForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const; // absent or not a number: 0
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
    // Writes are already on disk; kept for the callers that ask for it.
    bool synchronize();

    QString filePath() const { return m_path; }

private:
    void load();
    bool save() const;

    const QString m_path;
    mutable QMutex m_lock;
    QVariantMap m_values;
};
