#pragma once

#include "platform/core/NotificationCenter.h"
#include "store/WatchDataManager.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <memory>

// Shared helpers of the store tests.
namespace StoreFixtures {

inline const QString kMac = QStringLiteral("AABBCCDDEEFF");
inline const QString kOtherMac = QStringLiteral("112233445566");

inline WatchDataManager &store()
{
    return WatchDataManager::sharedInstanse();
}

inline Watch_Data step(qint64 start, qint64 end, const QString &mac = kMac, qint64 steps = 10)
{
    Watch_Data record;
    record.start_time = start;
    record.end_time = end;
    record.steps = steps;
    record.step_type = 1;
    record.device_mac = mac;
    return record;
}

// Counts a table's rows through a connection of its own, so the count does
// not depend on the store's own queries.
inline qint64 countRows(const QString &table)
{
    qint64 count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(WatchDataManager::storePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
                count = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// Counts the posts of one notification for as long as it lives.
class PostCounter
{
public:
    explicit PostCounter(const QString &name,
                         std::function<void()> onPost = {})
    {
        NotificationCenter::defaultCenter().addObserver(m_observer.get(), name,
                                                        [this, onPost](const Notification &) {
                                                            ++m_count;
                                                            if (onPost)
                                                                onPost();
                                                        });
    }
    int count() const { return m_count.load(); }

private:
    std::unique_ptr<QObject> m_observer = std::make_unique<QObject>();
    std::atomic<int> m_count{0};
};

} // namespace StoreFixtures
