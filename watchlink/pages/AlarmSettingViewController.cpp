#include "watchlink/pages/AlarmSettingViewController.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "ui/OMGToast.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/pages/AlarmPageLook.h"
#include "watchlink/pages/AlarmSetCell.h"
#include "watchlink/pages/NewMyAlarmController.h"
#include "watchlink/DeviceUnbind.h"

AlarmSettingViewController::AlarmSettingViewController(QWidget *parent)
    : ViewController(parent)
    , m_readTimer(new Timer(this))
{
    m_readTimer->setSingleShot(true);
    m_readTimer->setInterval(kReadTimeoutMs);
    connect(m_readTimer, &Timer::timeout, this, &AlarmSettingViewController::readTimedOut);
}

void AlarmSettingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("闹钟设置"));
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral(" 返回 "), [this] { backViewController(); }, QStringLiteral("back")));
    m_alarmTitleArr = {QStringLiteral("闹钟一"), QStringLiteral("闹钟二"), QStringLiteral("闹钟三"),
                       QStringLiteral("闹钟四"), QStringLiteral("闹钟五")};
    AlarmPageLook::paintBackground(this, Qt::white);
    initSubViews();

    ProgressHUD::showWithStatus(QStringLiteral("正在读取信息\n请将手环靠近手机"));
    readAlarm();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) { handleBlePoweredOn(); });
    center.addMainThreadObserver(this, NotificationNames::AlarmReadOk, [this](const Notification &) { handleReadAlarm(); });
}

void AlarmSettingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The editor changes the list's alarms in place: show them on the way back.
    m_middleTableView->reloadData();
}

void AlarmSettingViewController::initSubViews()
{
    m_middleTableView = new TableView(QRect(0, 0, Screen::width(), kTableHeight), TableView::Plain, this);
    m_middleTableView->setObjectName(QStringLiteral("alarmTable"));
    m_middleTableView->setBounces(false);
    m_middleTableView->setScrollEnabled(false);
    m_middleTableView->setTableFooterView(new QWidget);
    m_middleTableView->setDelegate(this);
    m_middleTableView->setDataSource(this);
}

void AlarmSettingViewController::readAlarm()
{
    // A running sync keeps the link; the read HUD stays while the page waits
    // its turn, and the read starts once the sync is over.
    const BleCentral::Claim claim = BleCentral::sharedInstanse().takeLinkOrWait(
        ConnectReasonReadAlarms, this, BleCentral::kWaitLimitMs, [this](BleCentral::Claim settled) { linkSettled(settled); });
    if (claim != BleCentral::Claim::Waiting)
        linkSettled(claim);
}

void AlarmSettingViewController::linkSettled(BleCentral::Claim claim)
{
    if (claim == BleCentral::Claim::Busy) {
        ProgressHUD::showErrorWithStatus(DeviceUnbind::busyText());
        return;
    }
    m_readTimer->start();
}

void AlarmSettingViewController::readTimedOut()
{
    BleCentral::sharedInstanse().releaseLink(this);
    ProgressHUD::showErrorWithStatus(QStringLiteral("读取超时\n请将手环靠近手机后重试"));
}

void AlarmSettingViewController::handleReadAlarm()
{
    m_readTimer->stop();
    ProgressHUD::dismiss();
    if (AlarmManager::sharedInstance().alarmArr().isEmpty()) {
        OMGToast::showWithText(QStringLiteral("没有设置闹钟"));
        return;
    }
    m_hasData = true;
    m_middleTableView->reloadData();
}

void AlarmSettingViewController::handleBlePoweredOn()
{
    // A page still waiting behind a sync reads once the sync is over.
    BleCentral &central = BleCentral::sharedInstanse();
    if (!central.isWaiting(this))
        central.takeLink(ConnectReasonReadAlarms, this);
}

void AlarmSettingViewController::backViewController()
{
    // Only the page's own link closes: one it still waits for behind a sync
    // is left to that sync.
    BleCentral::sharedInstanse().releaseLink(this);
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

TableViewCell *AlarmSettingViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    auto *cell = new AlarmSetCell;
    cell->upDownLabel()->setText(m_alarmTitleArr.value(indexPath.row));
    // Only the alarms the wearable sent: a row without one (before a read, or
    // past a shorter list) says nothing about the band's alarms.
    const auto alarm = m_hasData ? AlarmManager::sharedInstance().getAlarmAtIndex(indexPath.row) : std::nullopt;
    if (alarm)
        cell->configureCellWithAlarm(*alarm);
    else
        cell->dayLabel()->clear();
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->setAccessoryType(TableViewCell::AccessoryDisclosureIndicator);
    return cell;
}

qreal AlarmSettingViewController::heightForRow(TableView *, const IndexPath &)
{
    return AlarmSetCell::kRowHeight;
}

void AlarmSettingViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    // The editor edits the alarm at the row's position; there is none past the list.
    if (!AlarmManager::sharedInstance().getAlarmAtIndex(indexPath.row))
        return;
    auto *editor = new NewMyAlarmController;
    editor->setAlarmIndex(indexPath.row);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}
