/*
 * Builds the Ranking tab's root page, with its rows laid out from top to bottom at fixed tops. The
 * today row holds a tip, a detail button and the beaten percent as two digit images. The week
 * chart and the province chart share the rest of the screen. Today's figures come from
 * TodayRankSnapshot, and the week and province rows come from RankTable. They are redrawn when
 * TodayRankFetch completes, when RankHistoryFetch stores a part, on the day-ranks notification,
 * and after a steps upload. Each refresh method returns at once until the views it touches exist,
 * so replies that arrive before initSubViews change nothing.
 */
#include "ranking/pages/RankViewController.h"

#include "activity/StepUploadMark.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ranking/RankHistoryFetch.h"
#include "ranking/RankTabRules.h"
#include "ranking/RankTable.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/Utils.h"
#include "ranking/pages/PaceletRankViewController.h"
#include "ranking/pages/ProvinceRankView.h"
#include "ranking/pages/RankView.h"

#include <QLabel>

namespace {

const QColor kPageGrey = QColor::fromRgbF(0.93, 0.93, 0.93);
const QColor kBarRed = QColor::fromRgbF(0.85, 0.23, 0.1);
const QColor kSeparator(220, 219, 227);
// The navigation bar, the tab bar and the fixed rows take this much of the
// page; the two charts share the rest 3 : 2.
constexpr int kFixedHeight = 296;
constexpr int kTodayTop = 64;
constexpr int kRowHeight = 40;
constexpr int kBeatenTop = 105;
constexpr int kBeatenHeight = 55;
constexpr int kWeekTop = 161;
constexpr int kProvinceHeaderHeight = 45;

// Black text at a pixel size on a copy of the label's font; the text is optional, for labels
// filled later.
QLabel *label(QWidget *parent, const QRect &frame, int size, const QString &text = QString())
{
    auto *view = new Label(text, parent);
    view->setGeometry(frame);
    QFont font = view->font();
    font.setPixelSize(size);
    view->setFont(font);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    view->setPalette(palette);
    return view;
}

// A plain widget that fills its own background, white by default; the 1-high separators use it
// too.
QWidget *row(QWidget *parent, const QRect &frame, const QColor &colour = Qt::white)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}

QString digitImage(int digit)
{
    // Example: digit 7 gives "num_7.png".
    return QStringLiteral("num_%1.png").arg(digit);
}

} // namespace

// Both fetches are children of this page, so they end with it.
RankViewController::RankViewController(QWidget *parent)
    : ViewController(parent)
    , m_fetch(new TodayRankFetch(this))
    , m_history(new RankHistoryFetch(this))
{
    // Today's place shows in the row and as the week chart's first day.
    connect(m_fetch, &TodayRankFetch::completed, this, [this] {
        refreshfortodaydata();
        refreshForUserTodayRank();
    });
    // A stored week part redraws the week chart, and any other part redraws the province chart.
    connect(m_history, &RankHistoryFetch::stored, this, [this](RankHistoryFetch::Part part) {
        if (part == RankHistoryFetch::Part::Week)
            refreshForUserTodayRank();
        else
            refreshForProvinceRank();
    });
    // Both observers run on the main thread and are removed in the destructor.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::DayRanksChanged,
                                 [this](const Notification &) { refreshForUserTodayRank(); });
    center.addMainThreadObserver(this, NotificationNames::StepsUploaded,
                                 [this](const Notification &) { stepsUploaded(); });
}

RankViewController::~RankViewController()
{
    // The center holds the observer closures capturing `this`, so they are removed before the page
    // goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void RankViewController::stepsUploaded()
{
    // Before the page is built it has asked nothing; building it asks.
    if (!m_userDayRankView)
        return;
    // A snapshot asked before the upload no longer holds the fetch back.
    const QDateTime upload = StepUploadMark::lastUpload();
    // Both today's rank and the history are asked for again with the upload time.
    m_fetch->downloadtodayrank(upload);
    m_history->askAgainAfterUpload(upload);
}

void RankViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("排行榜"));
    setBackgroundColor(kPageGrey);
    styleNavigationBar();
    // The request starts before any view exists; if it completes first, refreshfortodaydata
    // returns early and initSubViews reads the snapshot itself.
    m_fetch->downloadtodayrank(StepUploadMark::lastUpload());
    // The province names must be loaded before initSubViews builds the province list from them.
    initprovince();
    initSubViews();
}

void RankViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar is styled again on every appearance, because a pushed page tints it differently.
    styleNavigationBar();
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
}

void RankViewController::styleNavigationBar()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(kBarRed);
    QFont titleFont = font();
    titleFont.setPixelSize(18);
    // The title is white at 18 pixels, on a copy of the page's font.
    bar->setTitleTextAttributes(Qt::white, titleFont);
}

void RankViewController::initprovince()
{
    m_provincenamelist.clear();
    // If the stored value is not a list, the name list stays empty.
    for (const QVariant &name : UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::ProvinceArr).toList())
        m_provincenamelist.append(name.toString());
}

void RankViewController::initSubViews()
{
    const int width = Screen::width();
    const int remaining = Screen::height() - kFixedHeight;
    // Missing history is asked for before the charts are filled from RankTable. Rows it stores
    // later redraw their chart through `stored`.
    m_history->fetchMissing();
    const QList<Day_Rank> week = RankTable::weekRows();

    layoutTodayRows(width);
    // The today row exists by now, so this fills it from the snapshot at once.
    refreshfortodaydata();

    // Example: remaining 500 gives 500 × 120 / 200 = 300.
    const int weekChartHeight = remaining * 120 / 200;
    // The week rows end where the province rows begin. Example: 161 + 40 + 300 = 501.
    const int provinceTop = layoutWeekRows(width, weekChartHeight);
    m_weekTips->setText(RankTabRules::weekTip(RankTabRules::behindDays(week)));
    m_userDayRankView->initRankList(
        RankTabRules::weekRankList(Utils::today(), week, TodayRankSnapshot::read()));

    // The province chart gets 80/200 of the remaining height, for example 200 of 500.
    layoutProvinceRows(provinceTop, width, remaining * 80 / 200);
    // Unlike refreshForProvinceRank, this fills the chart and tip even when yesterday's rows are
    // empty.
    const QList<ProvinceDayRank> provinces =
        RankTabRules::provinceList(RankTable::yesterdayProvinceRows(), m_provincenamelist);
    m_provinceRankView->initRankList(provinces);
    m_provinceRankTip->setText(RankTabRules::provinceTip(provinces));
}

// Lays out, from kTodayTop down: the today row with its tip and detail button, a separator, the
// beaten row with two digit images, a percent sign and the distance text, and another separator.
void RankViewController::layoutTodayRows(int width)
{
    QWidget *today = row(this, QRect(0, kTodayTop, width, kRowHeight));
    label(today, QRect(0, 0, 70, kRowHeight), 14, QStringLiteral("今日排名"));
    m_todayTips = label(today, QRect(72, 15, 80, 25), 8);
    m_detailButton = new Button(today);
    m_detailButton->setGeometry(width - 72, 0, 70, kRowHeight);
    m_detailButton->setText(QStringLiteral("查看详情"));
    m_detailButton->setTitleColor(Qt::black);
    QFont buttonFont = m_detailButton->font();
    buttonFont.setPixelSize(14);
    m_detailButton->setFont(buttonFont);
    connect(m_detailButton, &QAbstractButton::clicked, this, &RankViewController::viewRank);
    row(this, QRect(0, kTodayTop + kRowHeight, width, 1), kSeparator);

    QWidget *beaten = row(this, QRect(0, kBeatenTop, width, kBeatenHeight));
    label(beaten, QRect(0, 0, 40, kBeatenHeight), 14, QStringLiteral("击败"));
    m_rankNum1 = new URLImageView(beaten);
    m_rankNum1->setGeometry(40, 2, 50, 50);
    m_rankNum2 = new URLImageView(beaten);
    m_rankNum2->setGeometry(90, 2, 50, 50);
    // Both digits start at 0; the member strings record the image names that are shown.
    setDigit(m_rankNum1, m_tensImage, 0);
    setDigit(m_rankNum2, m_onesImage, 0);
    label(beaten, QRect(140, 25, 15, 30), 14, QStringLiteral("%"));
    m_juli = label(beaten, QRect(163, 0, width - 163, kBeatenHeight), 14);
    row(this, QRect(0, kBeatenTop + kBeatenHeight, width, 1), kSeparator);
}

int RankViewController::layoutWeekRows(int width, int chartHeight)
{
    QWidget *header = row(this, QRect(0, kWeekTop, width, kRowHeight));
    label(header, QRect(0, 0, 140, kRowHeight), 14, QStringLiteral("最近一周排名变化趋势"));
    m_weekTips = label(header, QRect(142, 15, width - 142, 25), 8);
    m_userDayRankView = new RankView(this);
    m_userDayRankView->setGeometry(0, kWeekTop + kRowHeight, width, chartHeight);
    // Returns the bottom of the week chart. Example: with chartHeight 300 it is 161 + 40 + 300 =
    // 501.
    return kWeekTop + kRowHeight + chartHeight;
}

void RankViewController::layoutProvinceRows(int top, int width, int chartHeight)
{
    QWidget *header = row(this, QRect(0, top, width, kProvinceHeaderHeight));
    label(header, QRect(0, 0, 120, kProvinceHeaderHeight), 14, QStringLiteral("地区健康指数排名"));
    m_provinceRankTip = label(header, QRect(122, 20, width - 122, 25), 8);
    m_provinceRankView = new ProvinceRankView(this);
    // The chart starts 1 below the 45-high header.
    m_provinceRankView->setGeometry(0, top + kProvinceHeaderHeight + 1, width, chartHeight);
    // The week chart lies over the rows above it, as it was added last.
    m_userDayRankView->raise();
}

void RankViewController::setDigit(URLImageView *view, QString &name, int digit)
{
    // The name is stored before the image is loaded, so the member always names the image that is
    // shown.
    name = digitImage(digit);
    view->setImage(Images::imageNamed(name, view->size()));
}

void RankViewController::refreshfortodaydata()
{
    // The today row's labels are made together in layoutTodayRows, so one null check covers all of
    // them.
    if (!m_todayTips)
        return;
    const RankTabRules::TodayRow today = RankTabRules::todayRow(TodayRankSnapshot::read());
    m_todayTips->setText(today.tip);
    m_juli->setText(today.distance);
    // A missing digit leaves the image shown before; the tip and distance text are replaced every
    // time.
    if (today.tens)
        setDigit(m_rankNum1, m_tensImage, *today.tens);
    if (today.ones)
        setDigit(m_rankNum2, m_onesImage, *today.ones);
}

// Reads the week rows and today's snapshot afresh, resets the tip and the chart's days, then asks
// for a redraw.
void RankViewController::refreshForUserTodayRank()
{
    if (!m_userDayRankView)
        return;
    const QList<Day_Rank> week = RankTable::weekRows();
    m_weekTips->setText(RankTabRules::weekTip(RankTabRules::behindDays(week)));
    m_userDayRankView->initRankList(RankTabRules::weekRankList(Utils::today(), week, TodayRankSnapshot::read()));
    m_userDayRankView->update();
}

// Redraws the province chart from yesterday's rows with the stored names.
void RankViewController::refreshForProvinceRank()
{
    if (!m_provinceRankView)
        return;
    const QList<Province_Rank> rows = RankTable::yesterdayProvinceRows();
    // Empty rows keep the chart and tip shown before, instead of clearing them.
    if (rows.isEmpty())
        return;
    const QList<ProvinceDayRank> provinces = RankTabRules::provinceList(rows, m_provincenamelist);
    m_provinceRankView->initRankList(provinces);
    m_provinceRankView->update();
    m_provinceRankTip->setText(RankTabRules::provinceTip(provinces));
}

void RankViewController::viewRank()
{
    // A new ranking page is made on each tap, and each one fetches today's list itself.
    pushPage(new PaceletRankViewController);
}
