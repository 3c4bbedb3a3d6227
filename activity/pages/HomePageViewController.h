#pragma once

#include "activity/DayStepSummary.h"
#include "activity/HomeDayCache.h"
#include "activity/SleepData.h"
#include "activity/SyncSession.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QPointer>

struct Notification;
class PagingScrollView;
class ProfileRefresh;
class StepExchange;
class StepPictureUpload;
class QQHealthReport;
class UserDayRankFetch;
class Timer;

// The Home tab's root page: one table per stored day (at most 50) side by
// side in a paging view, today's rightmost. Each table shows the day's
// steps, distance, calories, the average of the six days before and last
// night's sleep, then the day's walking and running segments, newest first.
// Pulling today's table down (or the sync button) syncs the bound wearable
// with its progress in the pull-down header, then exchanges step records
// with the service host.
//
// A sync attempt ends when the wearable reports its end, or when no data has
// come for kSyncTimeoutMs: first after the pull-down, then after the last
// data (a link that drops mid-sync ends the attempt too). A new pull-down
// restarts the one wait; an ended attempt's wait never fires later.
class HomePageViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kSyncTimeoutMs = SyncSession::kSyncTimeoutMs;
    static constexpr int kFirstTableTag = 200;
    static constexpr double kNoDeviceToastSeconds = 1.0;
    static constexpr double kSyncToastSeconds = 2.0;
    static inline const QString kNoDeviceText = QStringLiteral("未绑定设备,请到我的->切换设备进行绑定");
    // The shoe's model: its head row shows no sleep.
    static inline const QString kShoeModel = QStringLiteral("VR0");

    explicit HomePageViewController(QWidget *parent = nullptr);
    ~HomePageViewController() override;

    qint64 totalPage() const { return m_totalPage; }
    const DayStepSummary &stepDataDic() const { return m_stepDataDic; }
    const SleepData &sleepData() const { return m_sleepData; }
    qint64 avgerSteps() const { return m_avgerSteps; }
    UserDayRankFetch *dayRankFetch() const { return m_dayRanks; }
    PagingScrollView *bigScrollView() const { return m_bigScrollView; }
    TableView *firstTableView() const { return m_firstTableView; }
    TableView *currentTableView() const { return m_currentTableView; }
    // The table of a tag (200 + days back), null for any other.
    TableView *tableWithTag(int tag) const;
    PullToRefreshHeader *refreshHeader() const { return m_header; }
    Timer *syncTimer() const { return m_sync->waitTimer(); }
    SyncSession *syncSession() const { return m_sync; }
    StepExchange *stepExchange() const { return m_exchange; }
    ProfileRefresh *profileRefresh() const { return m_profile; }

    // Actions and notification handlers.
    void refreshHomePge();
    // Today's totals to QQ's health service (while syncQQOpend is on).
    void syncToQQhealth();
    QQHealthReport *qqHealthReport() const { return m_qqReport; }
    void mjRefreshCallBack();
    void handleNavigaionSync();
    void handleNavigationShare();
    void downLoadAndUpLoad();
    void downLoadStepDataWithStartTime(qint64 startTime, qint64 endTime, int limit);
    void uploadStepData();

    // TableView::DataSource and Delegate.
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *, int) override { return 0; }

    // The photo button of a segment row, on a tap or a short hold: the source sheet,
    // and the touched row's segment taken for the picture.
    void handleTakePhoto(QWidget *sender);
    void setCellBGImage();
    void actionSheetClickedButtonAtIndex(int index);
    // A long press on a day table at `point` (the table's coordinates): the
    // row there as a picture, opened in the moment publisher.
    void handleLongPress(TableView *table, const QPoint &point);
    StepPictureUpload *pictureUpload() const { return m_pictures; }
    TableViewCell *touchedCell() const { return m_touchedCell; }
    static constexpr int kLongPressMs = 1000;
    static inline const QString kSnapshotFileName = QStringLiteral("homepageJieTu.jpg");

    // The first time the page comes into view without a bound device
    // (no last_watch), the device search page is presented.
    void checkfornodevice();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    using DayFigures = HomeDayCache::Figures;

    void saveTodayTime();
    void parseHomePageSteps();
    void getHomePageSleepInfo();
    void customNavigation();
    void observeNotifications();
    void judgeAndinitSubViews();
    void initSubViews();
    void showEarlierDaysAfterTheFirstFrame();
    void dayPagesDidScroll();
    // Reloads every day's table and settles the shown page.
    void redrawDays();
    // Rebuilds or reloads the pages for today, showing today's, then the
    // day goes to QQ health when that is on.
    void redrawForToday();
    int daysBackOf(TableView *table) const;
    const DayFigures &figuresFor(int daysBack);
    TableViewCell *headerCell(int daysBack);

    void handlePercentDisplay(int percent);
    // A start that took nothing: the header stops and a toast says why.
    void syncRefused();
    // The device list made another band current: it is synced as on a pull-down.
    void syncChosenDevice();
    void pictureRecorded(qint64 startTime);
    void syncEnded(int records, SyncSession::Outcome outcome);
    // Home's weekly average comes from the day ranks; while today's are
    // missing, or one ranks a walked day at 0 steps, the page asks for them
    // (never while a sync's records may still be on their way up), and
    // redraws the averages when stored.
    void askForMissingDayRanks();
    void dayRanksStored();

    qint64 m_totalPage = 1;
    DayStepSummary m_stepDataDic;
    SleepData m_sleepData;
    qint64 m_avgerSteps = 0;
    int m_viewdidloadflag = 0;
    PagingScrollView *m_bigScrollView = nullptr;
    QList<TableView *> m_tables; // by days back
    TableView *m_firstTableView = nullptr;
    TableView *m_currentTableView = nullptr;
    QPointer<PullToRefreshHeader> m_header;
    HomeDayCache m_days;
    StepExchange *m_exchange;
    SyncSession *m_sync;
    ProfileRefresh *m_profile;
    StepPictureUpload *m_pictures;
    QQHealthReport *m_qqReport;
    UserDayRankFetch *m_dayRanks;
    QPointer<TableViewCell> m_touchedCell;
    IndexPath m_currentCellIndexPath;
};
