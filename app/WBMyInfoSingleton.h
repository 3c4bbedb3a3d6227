#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

// In-memory user state that is not persisted: a few profile texts and the
// number of day pages the Home tab shows. Lives until the process ends;
// logout does not reset it.
class WBMyInfoSingleton
{
public:
    static WBMyInfoSingleton &sharedSingleTon();
    // Tests start from a fresh instance.
    static void resetForTesting();

    QString name() const;
    void setName(const QString &name);
    QString gender() const;
    void setGender(const QString &gender);
    QString address() const;
    void setAddress(const QString &address);
    QString height() const;
    void setHeight(const QString &height);
    QString weight() const;
    void setWeight(const QString &weight);

    // Written by Home and by the store after a download, both on the main
    // thread; atomic so that a reader on another thread sees a whole value.
    qint64 totalPages() const { return m_totalPages.load(); }
    void setTotalPages(qint64 pages) { m_totalPages.store(pages); }

private:
    WBMyInfoSingleton() = default;

    mutable QMutex m_lock;
    QString m_name;
    QString m_gender;
    QString m_address;
    QString m_height;
    QString m_weight;
    std::atomic<qint64> m_totalPages{0};
};
