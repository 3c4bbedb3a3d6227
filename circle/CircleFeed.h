#pragma once

#include "circle/CircleRequests.h"
#include "circle/MomentCache.h"
#include "circle/MomentTypesetter.h"
#include "circle/PinnedItem.h"
#include "circle/WFMessageBody.h"
#include "circle/YMTextData.h"

#include <QList>
#include <QObject>
#include <QString>

class HttpResult;

// The Circle feed's moments: the cache shown first, the refresh that asks
// for newer moments and stores them, the counts refresh after it, older
// pages kept in memory, the pinned items, and the like, delete and hide
// actions. The content list and the measured rows always change together,
// and every change is announced (rowsChanged), so a table built on them
// never asks for a row the lists no longer hold. Main thread only.
class CircleFeed : public QObject
{
    Q_OBJECT
public:
    static inline const QString kTimeoutText = QStringLiteral("网络请求超时");
    static inline const QString kHideDoneText = QStringLiteral("删除成功");
    static inline const QString kHideFailedText = QStringLiteral("删除失败");
    // The text is measured this much narrower than the list.
    static constexpr qreal kTextWidthInset = 80;

    // `measure`: the width of a cluster of moment text (the moment font's
    // own in the app, a fixed one in tests).
    explicit CircleFeed(MomentWidthMeasure measure, QObject *parent = nullptr);

    void setListWidth(qreal width) { m_listWidth = width; }
    // From now on insertDone rebuilds the rows and refreshCircle refreshes,
    // for the life of the feed (the page starts this once its view exists).
    void observeNotifications();

    const QList<WFMessageBody> &contentDataSource() const { return m_contentDataSource; }
    const QList<YMTextData> &tableDataSource() const { return m_tableDataSource; }
    const QList<PinnedItem> &pinnedDataArr() const { return m_pinnedDataArr; }
    qint64 unreadCount() const { return m_unreadCount; }
    MomentWindow lastRefreshWindow() const { return m_refreshWindow; }
    // The row of a moment in the lists, -1 when they no longer hold it.
    int rowOfMoment(qint64 momentId) const;

    // The cached moments become the rows.
    void getDataFromDB();
    // Newer moments into the cache, then the counts refresh.
    void requestData();
    void requestPinnedData();
    // The next older page, appended in memory.
    void newLoadMoreData();

    // Flips the like of the moment at `row` at once and tells the host; the
    // cache follows a successful reply. Returns whether it is now liked.
    bool toggleLike(int row);
    // Deletes an own moment; on success it leaves the lists and the cache.
    void deleteMoment(qint64 momentId);
    // An administrator hides a moment; the rows stay.
    void hideMoment(qint64 momentId);
    // The count the comment page wrote back; the row shows it when drawn next.
    void setCommentCount(qint64 momentId, qint64 count);

signals:
    void rowsChanged();
    void pinnedChanged();
    void refreshEnded();
    void moreEnded();
    // A counts refresh was answered and the rows rebuilt with it.
    void countsRefreshed();
    // The moment that was at `row` has left the lists (and its table row).
    void momentRemoved(int row);
    // A short message for the user.
    void message(const QString &text);

private:
    void onRefreshReply(const HttpResult &result);
    void requestCounts();
    void loadTextData();
    YMTextData measured(const WFMessageBody &body) const;

    MomentWidthMeasure m_measure;
    MomentCache m_cache;
    qreal m_listWidth = 0;
    QList<WFMessageBody> m_contentDataSource;
    QList<YMTextData> m_tableDataSource;
    QList<PinnedItem> m_pinnedDataArr;
    qint64 m_unreadCount = 0;
    MomentWindow m_refreshWindow;
};
