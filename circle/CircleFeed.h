#pragma once

#include "circle/CircleRequests.h"
#include "circle/MomentList.h"
#include "circle/PinnedItem.h"

#include <QList>
#include <QObject>
#include <QString>

class HttpResult;

// The Circle feed's moments: the cache shown first, the refresh that asks
// for newer moments and stores them, the counts refresh after it, older
// pages kept in memory and the pinned items. A deleted moment also leaves
// the cache. Main thread only.
class CircleFeed : public MomentList
{
    Q_OBJECT
public:
    static inline const QString kTimeoutText = QStringLiteral("网络请求超时");

    explicit CircleFeed(MomentWidthMeasure measure, QObject *parent = nullptr);

    // From now on insertDone rebuilds the rows and refreshCircle refreshes,
    // for the life of the feed (the page starts this once its view exists).
    void observeNotifications();

    const QList<PinnedItem> &pinnedDataArr() const { return m_pinnedDataArr; }
    qint64 unreadCount() const { return m_unreadCount; }
    MomentWindow lastRefreshWindow() const { return m_refreshWindow; }

    // The cached moments become the rows.
    void getDataFromDB();
    // Newer moments into the cache, then the counts refresh.
    void requestData();
    void requestPinnedData();
    // The next older page, appended in memory.
    void newLoadMoreData();

signals:
    void pinnedChanged();
    void refreshEnded();
    void moreEnded();
    // A counts refresh was answered and the rows rebuilt with it.
    void countsRefreshed();

protected:
    void momentDeleted(qint64 momentId) override;

private:
    void onRefreshReply(const HttpResult &result);
    void requestCounts();

    QList<PinnedItem> m_pinnedDataArr;
    qint64 m_unreadCount = 0;
    MomentWindow m_refreshWindow;
};
