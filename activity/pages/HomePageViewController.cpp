/*
 * Runs the Home tab: a horizontally paged set of day tables, today's on the right, whose rows read
 * from the per-day cache m_days, with a pull-to-refresh header on today's table that starts a band
 * sync. The page owns one StepExchange and hands it to the SyncSession, so pendingRequests covers
 * both the sync's exchange and the page's direct uploads and downloads. Sync progress goes into
 * the header's text, the end brings a toast and a redraw from the store, and the exchange's
 * settled signal and the DayRanksChanged notification drive the asking for and the redrawing of
 * day ranks. viewDidLoad builds the pages; viewDidAppear runs its one-time work only after a load.
 */
#include "activity/pages/HomePageViewController.h"

#include "activity/HomeDayFigures.h"
#include "activity/ProfileRefresh.h"
#include "activity/QQHealthReport.h"
#include "activity/StepExchange.h"
#include "activity/StepPictureUpload.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "activity/pages/NoneDataCell.h"
#include "activity/pages/ShareViewController.h"
#include "activity/pages/WBHomePageHeadCell.h"
#include "activity/pages/WBHomeWithSleepCell.h"
#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/FirstFrameGate.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/CrashReporter.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ranking/RankTable.h"
#include "ranking/UserDayRankFetch.h"
#include "store/WatchDataManager.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"
#include "watchlink/DeviceUnbind.h"

#include <QPushButton>
#include <QSaveFile>

namespace {

const QColor kBarTint = QColor::fromRgbF(0.85f, 0.23f, 0.10f, 1.0f);
constexpr int kTitleFontSize = 18;
constexpr int kHeaderSection = 0;

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

} // namespace

HomePageViewController::HomePageViewController(QWidget *parent)
    : ViewController(parent)
    , m_exchange(new StepExchange(this))
    , m_sync(new SyncSession(m_exchange, this))
    , m_profile(new ProfileRefresh(this))
    , m_pictures(new StepPictureUpload(this))
    , m_qqReport(new QQHealthReport(this))
    , m_dayRanks(new UserDayRankFetch(this))
{
    // The host ranks the days from what it holds: the week is asked for once
    // the records of a sync have gone up.
    connect(m_exchange, &StepExchange::settled, this, &HomePageViewController::askForMissingDayRanks);
    connect(m_pictures, &StepPictureUpload::recorded, this,
            [this](qint64 startTime) { pictureRecorded(startTime); });
    // Only the header stops here; the result toast comes with ended.
    connect(m_sync, &SyncSession::timedOut, this, [this] { m_header->endRefreshing(); });
    connect(m_sync, &SyncSession::ended, this, &HomePageViewController::syncEnded);
    connect(m_sync, &SyncSession::progress, this, &HomePageViewController::handlePercentDisplay);
}

HomePageViewController::~HomePageViewController()
{
    // The observers added in observeNotifications capture this, so they go before the page does.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HomePageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(EdgeNone);
    setBackgroundColor(Qt::white);

    // Today's midnight is stored before the figures are read, so viewWillAppear's day check
    // compares against this load.
    saveTodayTime();
    getHomePageSleepInfo();
    parseHomePageSteps();
    customNavigation();
    WBMyInfoSingleton::sharedSingleTon().setTotalPages(WatchDataManager::sharedInstanse().getTotoalDays());
    m_totalPage = WBMyInfoSingleton::sharedSingleTon().totalPages();
    // Marks a fresh load for viewDidAppear's one-time work.
    m_viewdidloadflag = 1;
    observeNotifications();
    judgeAndinitSubViews();
}

void HomePageViewController::observeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::RefreshHomePage, [this](const Notification &) { refreshHomePge(); });
    // A page of a user who logged out syncs no band of the next user's.
    center.addMainThreadObserver(this, NotificationNames::CurrentDeviceChanged,
                                 UserSession::whileCurrent([this](const Notification &) { syncChosenDevice(); }));
    // Whoever stored them (this page's fetch or the Ranking tab's).
    center.addMainThreadObserver(this, NotificationNames::DayRanksChanged,
                                 [this](const Notification &) { dayRanksStored(); });
    // A step picture's address was stored; the row redraws on its upload's
    // answer (StepPictureUpload::recorded), so there is nothing more to do.
    center.addObserver(this, NotificationNames::CellImage, [](const Notification &) {});
}

void HomePageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
    m_profile->compareTimeAndRefreshMyInfo();
    // A page left open across midnight moves to the new day when it next
    // comes on screen.
    const qint64 today = HomeDayFigures::midnightMs(HomeDayFigures::day(0));
    if (today != defaults().integerForKey(PreferenceKeys::TodayTime)) {
        defaults().setInteger(today, PreferenceKeys::TodayTime);
        refreshHomePge();
    } else if (m_bigScrollView && m_days.refresh()) {
        // A height or weight edited elsewhere changes distance and calories.
        redrawDays();
    }
}

void HomePageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_viewdidloadflag != 1)
        return;
    // Cleared at once, so the work below runs only on the first appearance after each load.
    m_viewdidloadflag = 0;
    // Asked for once the page is on screen: no answer could reach the first
    // frame, and the request's own thread would slow it. With a band bound
    // the sync that starts now asks once its records are up.
    if (defaults().stringForKey(PreferenceKeys::LastWatch).isEmpty())
        askForMissingDayRanks();
    // The crash reporter is tagged with the stored user id on that first appearance.
    CrashReporter::shared().setUserIdentifier(defaults().stringForKey(PreferenceKeys::UserId));
    checkfornodevice();
    // The client id is submitted while the stored flag is still 0.
    if (defaults().integerForKey(PreferenceKeys::ClinetSubmited) == 0)
        m_profile->subMitClientidToserver();
}

void HomePageViewController::checkfornodevice()
{
    // Only an absent key presents the bind page here; an empty stored value, which the sync button
    // treats as no band, does not.
    if (!defaults().contains(PreferenceKeys::LastWatch))
        PageRoutes::shared().present(this, PageRouteNames::SearchAndBind);
}

void HomePageViewController::saveTodayTime()
{
    defaults().setInteger(HomeDayFigures::midnightMs(HomeDayFigures::day(0)), PreferenceKeys::TodayTime);
}

void HomePageViewController::parseHomePageSteps()
{
    // Today's steps and sleep seed the held figures until a settled page change replaces them.
    m_stepDataDic = figuresFor(0).steps;
}

void HomePageViewController::getHomePageSleepInfo()
{
    m_sleepData = figuresFor(0).sleep;
}

void HomePageViewController::customNavigation()
{
    NavigationItem *item = navigationItem();
    item->setLeftBarButtonItem(BarButtonItem::withTitle(Localized::text("naviGationshare"),
                                                        [this] { handleNavigationShare(); },
                                                        QStringLiteral("naviGationshare")));
    item->setRightBarButtonItem(BarButtonItem::withTitle(Localized::text("naviGationsync"),
                                                         [this] { handleNavigaionSync(); },
                                                         QStringLiteral("naviGationsync")));
    if (NavigationController *stack = navigationController()) {
        NavigationBar *bar = stack->navigationBar();
        bar->setBarTintColor(kBarTint);
        bar->setTintColor(Qt::white);
        QFont font = this->font();
        font.setPixelSize(kTitleFontSize);
        bar->setTitleTextAttributes(Qt::white, font);
    }
}

void HomePageViewController::judgeAndinitSubViews()
{
    initSubViews();
    // With a band stored, the header's refreshing action, mjRefreshCallBack, is what starts the
    // first sync.
    if (!defaults().stringForKey(PreferenceKeys::LastWatch).isEmpty())
        m_header->beginRefreshing();
}

void HomePageViewController::initSubViews()
{
    const int w = Screen::width();
    const int h = Screen::height();
    const int n = int(m_totalPage);
    // The old pages go with their scroll view; m_tables holds guarded pointers and is emptied
    // before the new set is built.
    delete m_bigScrollView;
    m_tables.clear();

    auto *paging = new PagingScrollView(QRect(0, 0, w, h), this);
    paging->setContentSize(QSize(w * n, 0));
    // Starts on the last page, today's: with three days on a 375-wide screen the content is 1125
    // wide and the offset 750.
    paging->setContentOffset(QPointF(w * (n - 1), 0));
    // Set after the offset, so building the pages runs no page change.
    paging->setScrollCallback([this] { dayPagesDidScroll(); });
    paging->setBounces(false);
    paging->setPagingEnabled(true);
    for (int i = 0; i < n; ++i) {
        // Table i shows the day i days back at page n - 1 - i, so table 0 is rightmost; its height
        // leaves out the top bars and the tab bar.
        auto *table = new TableView(QRect(w * (n - 1 - i), 0, w, h - Screen::kTopBarsHeight - Screen::kTabBarHeight),
                                    TableView::Plain);
        // The name carries the tag that tableWithTag maps back to an index.
        table->setObjectName(QStringLiteral("homeDay%1").arg(kFirstTableTag + i));
        table->setSeparatorStyle(TableView::SeparatorNone);
        table->setDataSource(this);
        table->setDelegate(this);
        // Each table gets its own long-press recognizer at kLongPressMs; handleLongPress ignores
        // tables not on show.
        auto *press = new LongPressRecognizer(table, [this, table](const QPoint &point) { handleLongPress(table, point); });
        press->setMinimumPressDuration(kLongPressMs);
        paging->addSubview(table);
        m_tables.append(table);
    }
    m_firstTableView = m_tables.first();
    m_currentTableView = m_firstTableView;
    // Only today's table can be pulled to start a sync.
    m_header = new PullToRefreshHeader(m_firstTableView, [this] { mjRefreshCallBack(); });
    m_header->setLastUpdatedTimeHidden(true);
    showEarlierDaysAfterTheFirstFrame();
    paging->show();
    m_bigScrollView = paging;
}

void HomePageViewController::showEarlierDaysAfterTheFirstFrame()
{
    // A launch's first frame shows today's page only. Each earlier day's
    // page reads its day from the store and builds its rows when it is first
    // shown: those pages wait, hidden, until that frame is painted.
    if (FirstFrameGate::shared().isOpen() || m_tables.size() < 2)
        return;
    // Guarded copies: tables deleted by a rebuild before the gate opens are skipped instead of
    // shown.
    const QList<QPointer<TableView>> earlier(m_tables.cbegin() + 1, m_tables.cend());
    for (TableView *table : earlier)
        table->hide();
    FirstFrameGate::shared().whenOpen(m_tables.first()->parentWidget(), [earlier] {
        for (TableView *table : earlier) {
            if (table)
                table->show();
        }
    });
}

TableView *HomePageViewController::tableWithTag(int tag) const
{
    const int index = tag - kFirstTableTag;
    return index >= 0 && index < m_tables.size() ? m_tables.at(index) : nullptr;
}

int HomePageViewController::daysBackOf(TableView *table) const
{
    // A table not in the list gives -1 and is treated as today's.
    return std::max(0, int(m_tables.indexOf(table)));
}

const HomePageViewController::DayFigures &HomePageViewController::figuresFor(int daysBack)
{
    return m_days.figures(HomeDayFigures::day(daysBack));
}

void HomePageViewController::refreshHomePge()
{
    // The redraw runs first, so the rank check reads today's refreshed figures.
    redrawForToday();
    askForMissingDayRanks();
}

void HomePageViewController::redrawForToday()
{
    const qint64 days = WatchDataManager::sharedInstanse().getTotoalDays();
    // The pages are rebuilt only when the store's day count changed or none exist yet.
    if (days != m_totalPage || !m_bigScrollView) {
        m_totalPage = days;
        const bool wasRefreshing = m_header && m_header->isRefreshing();
        initSubViews();
        // A sync that is running keeps showing in the rebuilt header, without
        // starting again.
        if (wasRefreshing) {
            // With no action set, beginRefreshing only shows the spinner and starts no second
            // sync; the action is put back afterwards.
            m_header->setRefreshingAction({});
            m_header->beginRefreshing();
            m_header->setRefreshingAction([this] { mjRefreshCallBack(); });
        }
    }
    // Only the days whose records changed are parsed again.
    m_days.refresh();
    parseHomePageSteps();
    getHomePageSleepInfo();
    // Every redraw returns to today's page.
    m_bigScrollView->setContentOffset(QPointF(Screen::width() * (m_totalPage - 1), 0));
    redrawDays();
    // The QQ report runs on each redraw while its preference is not 0.
    if (defaults().integerForKey(PreferenceKeys::SyncQQOpend) != 0)
        syncToQQhealth();
}

void HomePageViewController::askForMissingDayRanks()
{
    // While a sync or its exchange runs the host may not hold the records
    // yet: asked now it would rank those days at 0. The exchange's end asks.
    if (m_sync->state() != SyncSession::State::Idle || m_exchange->pendingRequests() > 0)
        return;
    // Ranks are fetched only when today's average is unknown or the week's rows miss a walked day.
    if (!figuresFor(0).average || RankTable::ranksMissWalkedDays(RankTable::weekRows()))
        m_dayRanks->fetch();
}

void HomePageViewController::dayRanksStored()
{
    // The stored ranks changed: the cache drops its averages and works them out anew.
    m_days.refresh();
    // The shown page's average, 0 while unknown; only the head rows reload, since the ranks change
    // nothing below them.
    m_avgerSteps = figuresFor(daysBackOf(m_currentTableView)).average.value_or(0);
    for (TableView *table : std::as_const(m_tables))
        table->reloadRows({IndexPath{kHeaderSection, 0}});
}

void HomePageViewController::redrawDays()
{
    for (TableView *table : std::as_const(m_tables))
        table->reloadData();
    // The shown page is settled now even where the offset did not move (a
    // rebuilt page set starts on today): its title and state follow.
    dayPagesDidScroll();
}

void HomePageViewController::syncToQQhealth()
{
    // Only an expired authorization brings up the alert; any other outcome passes silently.
    if (m_qqReport->syncToQQhealth(figuresFor(0).steps) != QQHealthReport::Outcome::Expired)
        return;
    auto *alert = new AlertView(QStringLiteral("无法同步至QQ健康"), QStringLiteral("请重新授权"), QStringLiteral("确定"), {});
    alert->showInView(view());
}

void HomePageViewController::dayPagesDidScroll()
{
    const int w = Screen::width();
    const qint64 x = qint64(m_bigScrollView->contentOffset().x());
    // Worked through: three days, w 375 and offset 750 give page 2 and daysBack 3 - 1 - 2 = 0,
    // today.
    const int page = int(x / w);
    const int daysBack = int(m_totalPage) - 1 - page;
    if (TableView *table = tableWithTag(kFirstTableTag + daysBack))
        m_currentTableView = table;
    // The current table follows the scroll at once, but the title and the figures change only when
    // the offset lands exactly on a page.
    if (x % w != 0)
        return;
    navigationItem()->setTitle(HomeDayFigures::title(daysBack));
    const DayFigures &figures = figuresFor(daysBack);
    m_avgerSteps = figures.average.value_or(0);
    m_stepDataDic = figures.steps;
    m_sleepData = figures.sleep;
    m_currentTableView->reloadData();
}

int HomePageViewController::numberOfRows(TableView *table, int section)
{
    if (section == kHeaderSection)
        return 1;
    // At least one row, so a day without segments shows the NoneDataCell.
    return std::max<int>(1, int(figuresFor(daysBackOf(table)).steps.stepDetailArr.size()));
}

qreal HomePageViewController::heightForRow(TableView *table, const IndexPath &indexPath)
{
    if (indexPath.section == kHeaderSection)
        return HomeDayHeaderCell::kRowHeight;
    if (figuresFor(daysBackOf(table)).steps.stepDetailArr.isEmpty())
        return NoneDataCell::rowHeight(Screen::height());
    return NewHomePageDataCell::kRowHeight;
}

TableViewCell *HomePageViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const int daysBack = daysBackOf(table);
    if (indexPath.section == kHeaderSection)
        return headerCell(daysBack);
    const QList<StepSegment> &segments = figuresFor(daysBack).steps.stepDetailArr;
    if (segments.isEmpty()) {
        auto *none = new NoneDataCell;
        none->setSelectionStyle(TableViewCell::SelectionStyleNone);
        return none;
    }
    auto *cell = static_cast<NewHomePageDataCell *>(table->dequeueReusableCell(NewHomePageDataCell::kReuseIdentifier));
    if (!cell) {
        cell = new NewHomePageDataCell;
        QWidget *button = cell->takePhotoBtn();
        // The photo action is attached only when the cell is created, so a reused cell does not
        // gather a second one.
        new ListButtonAction(cell->takePhotoBtn(), [this, button] { handleTakePhoto(button); });
    }
    // Pictures are taken for today's segments only.
    cell->takePhotoBtn()->setVisible(daysBack == 0);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    // Row 0 shows the last segment: the newest is on top.
    cell->configCellWithDictionary(segments.at(segments.size() - 1 - indexPath.row));
    return cell;
}

TableViewCell *HomePageViewController::headerCell(int daysBack)
{
    const DayFigures &figures = figuresFor(daysBack);
    // Read from the stored current device info map; a missing entry gives an empty model.
    const QString model = defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap()
                              .value(QStringLiteral("DeviceModel")).toString();
    HomeDayHeaderCell *cell = nullptr;
    // The shoe model gets the head row without sleep; any other model, or none stored, gets the
    // one with sleep figures.
    if (model == kShoeModel) {
        cell = new WBHomePageHeadCell;
    } else {
        auto *withSleep = new WBHomeWithSleepCell;
        withSleep->showSleep(figures.sleep);
        cell = withSleep;
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->configCellWithDictionary(figures.steps);
    cell->setAverageSteps(figures.average);
    // The right arrow hides on today's page and the left one on the earliest day's page.
    cell->rightChangeView()->setVisible(daysBack != 0);
    cell->leftChangeView()->setVisible(daysBack != int(m_totalPage) - 1);
    return cell;
}

void HomePageViewController::handleNavigationShare()
{
    const int daysBack = daysBackOf(m_currentTableView);
    const DayFigures &figures = figuresFor(daysBack);
    auto *share = new ShareViewController;
    share->setCurrenttime(ShareViewController::momentOfDay(HomeDayFigures::day(daysBack)));
    // The share page gets the shown day's moment, total steps and calories, narrowed to 32 bits.
    share->setSteps(qint32(figures.steps.totalSteps()));
    share->setCal(qint32(figures.steps.calory));
    pushPage(share);
}

// Step pictures and the snapshot

void HomePageViewController::handleTakePhoto(QWidget *sender)
{
    // The source sheet is shown first, whether or not a segment is found under the button.
    setCellBGImage();
    const QPoint point = m_currentTableView->mapFromGlobal(sender->mapToGlobal(sender->rect().center()));
    // The button's centre is mapped into the current table; a point outside it finds no row.
    const IndexPath path = m_currentTableView->rect().contains(point) ? m_currentTableView->indexPathForRowAt(point)
                                                                       : IndexPath{};
    auto *cell = path.isValid() ? qobject_cast<NewHomePageDataCell *>(m_currentTableView->cellForRow(path)) : nullptr;
    // The touched path is kept only when a data cell was found there.
    m_currentCellIndexPath = cell ? path : IndexPath{};
    if (!cell) {
        // No segment to attach a picture to: the sheet is offered, nothing is sent.
        m_pictures->clearSegment();
        return;
    }
    m_touchedCell = cell;
    // The segment is keyed by the cell's start time and the band stored as the last watch.
    m_pictures->setSegment({cell->startTime(), defaults().stringForKey(PreferenceKeys::LastWatch)});
}

void HomePageViewController::setCellBGImage()
{
    auto *sheet = new ActionSheet(QStringLiteral("选择来源"), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    sheet->setObjectName(QStringLiteral("photoSourceSheet"));
    connect(sheet, &ActionSheet::clickedButtonAtIndex, this, &HomePageViewController::actionSheetClickedButtonAtIndex);
    sheet->showInView(view());
}

void HomePageViewController::actionSheetClickedButtonAtIndex(int index)
{
    // 0 is the camera and 1 the photo library; the cancel button and any other index do nothing.
    if (index != 0 && index != 1)
        return;
    PhotoPicker::Options options;
    options.source = index == 0 ? PhotoPicker::Camera : PhotoPicker::PhotoLibrary;
    options.allowsEditing = true;
    options.notice = [](const QString &notice) { OMGToast::showWithText(notice); };
    PhotoPicker &picker = PhotoPicker::shared();
    if (!picker.isSourceTypeAvailable(options.source))
        return;
    // A guarded pointer: a page gone before the picker answers takes nothing; only the first
    // chosen picture is used.
    picker.pickPhotos(this, options, [self = QPointer<HomePageViewController>(this)](const QList<PhotoAsset> &chosen) {
        if (self && !chosen.isEmpty())
            self->m_pictures->pictureChosen(chosen.first().image);
    });
}

void HomePageViewController::pictureRecorded(qint64 startTime)
{
    // The segment's row is redrawn where it shows now, whichever row the
    // touch found then.
    for (TableView *table : std::as_const(m_tables)) {
        for (const IndexPath &path : table->indexPathsForVisibleRows()) {
            auto *cell = qobject_cast<NewHomePageDataCell *>(table->cellForRow(path));
            // Rows are matched by start time among the visible rows of every table.
            if (cell && cell->startTime() == startTime)
                table->reloadRows({path});
        }
    }
}

void HomePageViewController::handleLongPress(TableView *table, const QPoint &point)
{
    // Long presses on pages not on show are ignored.
    if (table != m_currentTableView)
        return;
    const IndexPath path = table->indexPathForRowAt(point);
    TableViewCell *cell = path.isValid() ? table->cellForRow(path) : nullptr;
    if (!cell)
        return;
    m_touchedCell = cell;
    const QString file = Sandbox::documents() + QLatin1Char('/') + kSnapshotFileName;
    QSaveFile out(file);
    // QSaveFile replaces the target only on commit, so a failed open, PNG encoding or commit
    // leaves nothing pushed.
    if (!Sandbox::openPrivateFile(out) || !cell->grab().toImage().save(&out, "PNG") || !out.commit())
        return;
    // The snapshot's path goes to the publish page as its imagePath parameter.
    PageRoutes::shared().push(this, PageRouteNames::PublishDynamic, {{QStringLiteral("imagePath"), file}});
}

// Sync

void HomePageViewController::mjRefreshCallBack()
{
    // A refused start ends the spinner with a toast; the profile is asked for either way.
    if (!m_sync->start())
        syncRefused();
    m_profile->getMyInfoRequest();
}

void HomePageViewController::handleNavigaionSync()
{
    if (defaults().stringForKey(PreferenceKeys::LastWatch).isEmpty()) {
        m_header->endRefreshing();
        OMGToast::showWithText(kNoDeviceText, kNoDeviceToastSeconds);
        // No current band (none bound, or the last one unbound): the search
        // page offers to bind one.
        PageRoutes::shared().present(this, PageRouteNames::SearchAndBind);
        return;
    }
    // The link is asked before the header spins: a card operation keeps it.
    if (!m_sync->startLink()) {
        syncRefused();
        return;
    }
    m_header->beginRefreshing();
    m_profile->getMyInfoRequest();
}

void HomePageViewController::syncRefused()
{
    m_header->endRefreshing();
    // No sync will run to ask for the ranks afterwards, so they are asked for here.
    askForMissingDayRanks();
    // LinkBusy gets the busy text; NoDevice, or any other refusal, gets the no-device text.
    const bool busy = m_sync->refusal() == SyncSession::Refusal::LinkBusy;
    OMGToast::showWithText(busy ? DeviceUnbind::busyText() : kNoDeviceText, kNoDeviceToastSeconds);
}

void HomePageViewController::syncChosenDevice()
{
    // The list is on another tab: the sync ends with its toast, as any does.
    if (!m_sync->start())
        syncRefused();
}

void HomePageViewController::handlePercentDisplay(int percent)
{
    // A percent of 40 reads "同步了40%"; progress is skipped while no header exists.
    if (m_header)
        m_header->setStateText(QStringLiteral("同步了%1%2").arg(percent).arg(QStringLiteral("%")));
}

void HomePageViewController::downLoadAndUpLoad()
{
    // Ends the attempt as Synced, the default outcome; SyncSession then reports the records and
    // runs the host's download.
    m_sync->finish();
}

void HomePageViewController::syncEnded(int records, SyncSession::Outcome outcome)
{
    // A firmware transfer's ring would hide the count: it waits for the ring.
    OMGToast::showAfterProgress(SyncSession::resultText(records, outcome), kSyncToastSeconds);
    m_header->endRefreshing();
    // The day ranks are asked for once the exchange that follows has ended.
    redrawForToday();
}

void HomePageViewController::downLoadStepDataWithStartTime(qint64 startTime, qint64 endTime, int limit)
{
    // Goes through the exchange the sync shares, so these requests count in pendingRequests.
    m_exchange->downLoadStepDataWithStartTime(startTime, endTime, limit);
}

void HomePageViewController::uploadStepData()
{
    m_exchange->uploadStepData();
}
