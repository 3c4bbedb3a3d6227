#pragma once

#include "circle/CircleRequests.h"
#include "circle/MomentList.h"
#include "circle/PinnedItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class HttpResult;

// The Circle feed's moments: the cache shown first, the refresh that asks
// for newer moments and stores them, the counts refresh after it, older
// pages kept in memory and the pinned items. A deleted moment also leaves
// the cache. An own moment whose photos went up after it may have been
// cached is read again (getmomentdetail), and its cached pictures become the
// host's; a read that fails, or that the feed heard of before its page
// observed, is made after the next counts refresh.
// Main thread only.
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
    void readPicturesAgain(qint64 momentId);

    QList<PinnedItem> m_pinnedDataArr;
    qint64 m_unreadCount = 0;
    MomentWindow m_refreshWindow;
    bool m_observing = false;
    // Moments whose pictures changed on the host and are not read yet.
    QSet<qint64> m_staleMoments;
};
