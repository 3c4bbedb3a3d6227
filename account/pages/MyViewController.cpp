/*
 * Runs the settings tab: a grouped table of four sections — the profile header, one or two
 * personal rows, the device rows, and the shop and about rows. The title lists are rebuilt from
 * the stored current device on each appearance and on CurrentDeviceRecordChanged, and row counts,
 * texts and taps all read them. fullDeviceRow maps a visible device row to its place in the full
 * eight-title list, so details, disclosure arrows and navigation share one numbering. Pages of
 * other subsystems open through PageRoutes and local ones through pushPage. The page also answers
 * QQ authorization results, shows an update prompt, and offers a logout alert that hands over to
 * LogoutAction.
 */
#include "account/pages/MyViewController.h"

#include "account/AppVersionCheck.h"
#include "account/ShoppingMallPage.h"
#include "account/TencentSingleTon.h"
#include "account/pages/AboutUSViewController.h"
#include "account/pages/LogoutAction.h"
#include "account/pages/MyDetailViewController.h"
#include "account/pages/NewHeaderCell.h"
#include "account/pages/ShoppingMallViewController.h"
#include "app/DeviceInfoModel.h"
#include "app/DeviceModelCode.h"
#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/services/QQClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSections = 4;
// The device list's size when the reminder row has been removed from its eight titles.
constexpr int kSevenRows = 7;

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

DeviceInfoModel storedDevice()
{
    // A missing record gives an empty map to initWithDic.
    return DeviceInfoModel::initWithDic(defaults().objectForKey(PreferenceKeys::CurrentDeviceInfo).toMap());
}

QString iconFor(const QString &title)
{
    // Keyed by the row's display title; the localized keys are read once, on first call, and a
    // title not in the table gets an empty icon name.
    static const QHash<QString, QString> icons{
        {QStringLiteral("我的交通卡"), QStringLiteral("trafficCard_new_icon")},
        {QStringLiteral("我的亲友"), QStringLiteral("myFriends_new_icon")},
        {QStringLiteral("当前设备"), QStringLiteral("deviceModel_icon")},
        {QStringLiteral("提醒设置"), QStringLiteral("my_remaind_icon")},
        {Localized::text("device_power"), QStringLiteral("deviceBattery_icon")},
        {Localized::text("device_version"), QStringLiteral("deviceVersion_icon")},
        {Localized::text("device_serialNumber"), QStringLiteral("deviceMac_icon")},
        {QStringLiteral("使用说明"), QStringLiteral("useIntroduce_icon")},
        {Localized::text("changeDevice"), QStringLiteral("deviceChange_icon")},
        {QStringLiteral("微信接入"), QStringLiteral("wechatjoin_icon")},
        {QStringLiteral("迅鹿商城"), QStringLiteral("paceletShop_icon")},
        {QStringLiteral("关于我们"), QStringLiteral("aboutus_icon")},
    };
    return icons.value(title);
}

} // namespace

MyViewController::MyViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(QColor(239, 239, 244));
    setTitle(Localized::text("setting"));
    initTableView();
    // The bottom section's titles are fixed and set only here.
    m_buttomTitleArr = {QStringLiteral("迅鹿商城"), QStringLiteral("关于我们")};
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::ChangeMyInfo, [this](const Notification &) {
        m_tableView->reloadData();
    });
    // The device rows follow the current device while the page is shown (an
    // unbind answered, a sync's battery and version), not only on the next visit.
    center.addMainThreadObserver(this, NotificationNames::CurrentDeviceRecordChanged, [this](const Notification &) {
        // Titles are rebuilt before the reload so the row counts match the new device.
        rebuildTitles();
        m_tableView->reloadData();
    });
    // The QQ SDK answers on a thread of its own; the alerts need the main
    // one. Only the QQ login object's answers count.
    const TencentSingleTon *qq = &TencentSingleTon::getinstance();
    center.addMainThreadObserver(
        this, NotificationNames::LoginSuccessed, [this](const Notification &) { showQQAuthorization(true); }, qq);
    center.addMainThreadObserver(
        this, NotificationNames::LoginFailed, [this](const Notification &) { showQQAuthorization(false); }, qq);
}

void MyViewController::initTableView()
{
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Grouped, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
}

void MyViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
    styleNavigationBar();
    // Rebuilt on every appearance because the current device may have changed while another page
    // was shown.
    rebuildTitles();
    // Clears a selection left from before the page was covered.
    const IndexPath selected = m_tableView->indexPathForSelectedRow();
    if (selected.isValid())
        m_tableView->deselectRow(selected, true);
    m_tableView->reloadData();
}

void MyViewController::styleNavigationBar()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(QColor::fromRgbF(0.85, 0.23, 0.1));
    QFont titleFont = font();
    titleFont.setPixelSize(18);
    bar->setTitleTextAttributes(Qt::white, titleFont);
    bar->setTintColor(Qt::white);
}

QString MyViewController::modelCode() { return storedDevice().deviceModel; }

void MyViewController::rebuildTitles()
{
    const QString model = modelCode();
    // A VT9 gets the traffic card row ahead of the friends row; any other model gets the friends
    // row only.
    m_firstTitleArr = model == DeviceModelCode::VT9 ? QStringList{QStringLiteral("我的交通卡"), QStringLiteral("我的亲友")}
                                                    : QStringList{QStringLiteral("我的亲友")};
    m_titleArr = {QStringLiteral("当前设备"), QStringLiteral("提醒设置"), Localized::text("device_power"),
                  Localized::text("device_version"), Localized::text("device_serialNumber"),
                  QStringLiteral("使用说明"), Localized::text("changeDevice"), QStringLiteral("微信接入")};
    // Index 1 is "提醒设置": models other than VT9 and VTA drop the reminder row, leaving seven
    // titles.
    if (model != DeviceModelCode::VT9 && model != DeviceModelCode::VTA)
        m_titleArr.removeAt(1);
}

int MyViewController::numberOfSections(TableView *) { return kSections; }

int MyViewController::numberOfRows(TableView *, int section)
{
    switch (section) {
    case 0: return 1;
    case 1: return int(m_firstTitleArr.size());
    case 2: return int(m_titleArr.size());
    case 3: return int(m_buttomTitleArr.size());
    default: return 0;
    }
}

qreal MyViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    return indexPath.section == 0 ? NewHeaderCell::kHeight : TableView::kRowHeight;
}

qreal MyViewController::heightForHeader(TableView *, int section) { return section == 0 ? 0.01 : 1; }

// For example, with seven titles the visible row 1 (battery) maps to 2 and row 6 (WeChat) maps to
// 7; with eight titles every row maps to itself.
int MyViewController::fullDeviceRow(int row) const
{
    // The seven-row list has no reminder row: its rows from 1 on sit one higher.
    return (m_titleArr.size() == kSevenRows && row >= 1) ? row + 1 : row;
}

QString MyViewController::deviceDetail(int row) const
{
    const int full = fullDeviceRow(row);
    const DeviceInfoModel device = storedDevice();
    switch (full) {
    // No stored model shows an empty detail instead of a display name.
    case 0: return device.deviceModel.isEmpty() ? QString() : DeviceModelCode::displayName(device.deviceModel);
    // The current band's own figures, from its record: the last report of
    // any band may be another's (a change of band, an unfinished binding).
    case 2: return device.currentBattery.isEmpty() ? Localized::text("unknown") : device.currentBattery + QStringLiteral("%");
    case 3: return device.firmVer;
    case 4: return device.mac;
    // The change-device row shows the localized unbind and rebind text as its detail.
    case 6: return Localized::text("unBind_reBind");
    default: return QString();
    }
}

NewHeaderCell *MyViewController::headerCell()
{
    // A new header cell is made on every reload, filled only with the values stored at that
    // moment.
    auto *cell = new NewHeaderCell;
    const QString avatar = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    if (!avatar.isEmpty())
        cell->headerImageView()->setImageWithURL(QUrl(avatar), QPixmap());
    if (defaults().contains(PreferenceKeys::Nickname))
        cell->nameLabel()->setText(defaults().stringForKey(PreferenceKeys::Nickname));
    if (defaults().contains(PreferenceKeys::Province) && defaults().contains(PreferenceKeys::City))
        cell->addressLabel()->setText(QStringLiteral("%1 %2").arg(defaults().stringForKey(PreferenceKeys::Province),
                                                                   defaults().stringForKey(PreferenceKeys::City)));
    // Here the health points show as a bare number, with no label text around it.
    cell->healthPointLabel()->setText(QString::number(defaults().integerForKey(PreferenceKeys::HealthPoints)));
    cell->levelLabel()->setText(QStringLiteral("%1级").arg(defaults().integerForKey(PreferenceKeys::Level)));
    // The button sits in the scrolling list: the profile opens on a tap or a
    // short hold, and a drag from the button scrolls the page.
    new ListButtonAction(cell->peronInfoBtn(), [this] { handlePersonInfoBtn(); });
    return cell;
}

TableViewCell *MyViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return headerCell();
    // Sections 1 and 2 pick their own lists; any other section uses the bottom list.
    const QStringList &titles = indexPath.section == 1 ? m_firstTitleArr
                                : indexPath.section == 2 ? m_titleArr
                                                         : m_buttomTitleArr;
    // A row past the end of the list gets an empty title, and iconFor then gives an empty icon
    // name.
    const QString title = titles.value(indexPath.row);
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->textLabel()->setText(title);
    cell->imageView()->setImage(Images::imageNamed(iconFor(title)));
    bool disclosure = true;
    if (indexPath.section == 2) {
        const int full = fullDeviceRow(indexPath.row);
        // The model, battery, version and MAC rows only show a value.
        disclosure = full == 1 || full >= 5;
        cell->detailTextLabel()->setText(deviceDetail(indexPath.row));
        cell->detailTextLabel()->setStyleSheet(QStringLiteral("color: rgb(170, 170, 170);"));
    }
    if (disclosure)
        cell->setAccessoryType(TableViewCell::AccessoryDisclosureIndicator);
    return cell;
}

void MyViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    switch (indexPath.section) {
    case 1:
        // Only with two rows, on a VT9, is row 0 the traffic card; every other tap in this section
        // opens the friends page.
        if (m_firstTitleArr.size() == 2 && indexPath.row == 0)
            openTrafficCard();
        else
            PageRoutes::shared().push(this, PageRouteNames::MyFriends);
        break;
    case 2:
        openDeviceRow(indexPath.row);
        break;
    case 3:
        if (indexPath.row == 0)
            pushWebPage(ShoppingMallShop);
        else
            pushPage(new AboutUSViewController);
        break;
    default:
        break;
    }
}

void MyViewController::openDeviceRow(int row)
{
    // Works in the full numbering so the same case numbers hold whether or not the reminder row is
    // shown.
    switch (fullDeviceRow(row)) {
    case 1: PageRoutes::shared().push(this, PageRouteNames::Reminders); break;
    case 5: pushWebPage(ShoppingMallHelp); break;
    case 6: PageRoutes::shared().push(this, PageRouteNames::DeviceList); break;
    case 7: pushWebPage(ShoppingMallWeChat); break;
    default: break; // model, battery, version and MAC only show a value
    }
}

bool MyViewController::checkNetworkState()
{
    const Reachability &reachability = Reachability::shared();
    // Either local Wi-Fi or internet reachability counts as connected.
    return reachability.isLocalWiFiReachable() || reachability.isInternetReachable();
}

void MyViewController::openTrafficCard()
{
    if (!checkNetworkState()) {
        // The network toast stays 2 seconds; the sync toast below uses the toast's default time.
        OMGToast::showWithText(QStringLiteral("请先打开网络连接"), 2.0);
        return;
    }
    // The traffic card page opens only after the Bluetooth sync has finished.
    if (!BleCentral::sharedInstanse().syncFinished()) {
        OMGToast::showWithText(QStringLiteral("请等待蓝牙数据同步完成"));
        return;
    }
    PageRoutes::shared().push(this, PageRouteNames::MyTrafficCard);
}

void MyViewController::pushWebPage(int flag)
{
    auto *page = new ShoppingMallViewController;
    // The flag chooses which ShoppingMall page the view shows: the shop, the help or the WeChat
    // page.
    page->setFlag(flag);
    pushPage(page);
}

void MyViewController::handlePersonInfoBtn() { pushPage(new MyDetailViewController); }

AlertView *MyViewController::handleLoginOut()
{
    auto *alert = new AlertView(Localized::text("loginOut_tip"), QString(), Localized::text("cancel"),
                                {Localized::text("sure")});
    // Index 0 is the cancel button; any other index starts the logout check.
    alert->setClickedHandler([this](int index) {
        if (index != 0)
            LogoutAction::confirmed(this);
    });
    alert->showInView(this);
    return alert;
}

void MyViewController::switchAction(bool on)
{
    QQClient &qq = TencentSingleTon::getinstance().tencentOAuth();
    // Without QQ installed, only an alert is shown and neither authorization nor the stored flag
    // changes.
    if (!qq.isQQInstalled()) {
        (new AlertView(QStringLiteral("提示"), QStringLiteral("您还没有安装QQ请安装后同步"), QStringLiteral("确定"), {}))->show();
        return;
    }
    if (on)
        qq.authorize({QStringLiteral("get_user_info"), QStringLiteral("get_simple_userinfo")}, false);
    else
        defaults().setInteger(0, PreferenceKeys::SyncQQOpend);
}

void MyViewController::showQQAuthorization(bool succeeded)
{
    // A failed authorization leaves the stored flag as it was and only shows the failure alert.
    if (succeeded)
        defaults().setInteger(1, PreferenceKeys::SyncQQOpend);
    (new AlertView(QStringLiteral("QQ授权"), succeeded ? QStringLiteral("授权成功") : QStringLiteral("授权失败"),
                   QStringLiteral("好的"), {}))
        ->show();
}

void MyViewController::checkappnewversion()
{
    AppVersionCheck::check(this, [this](const QString &url) {
        // The address is stored before the prompt is shown.
        m_versionurl = url;
        showCustomAlertView();
    });
}

AlertView *MyViewController::showCustomAlertView()
{
    // What "打开升级" should do is not settled: the address stays in versionurl.
    auto *alert = new AlertView(QStringLiteral("发现新版本"), QString(), QStringLiteral("忽略"), {QStringLiteral("打开升级")});
    // No clicked handler is set, so neither button acts on m_versionurl.
    alert->showInView(this);
    return alert;
}

// Both handlers push by route name through PageRoutes, as the table rows do.
void MyViewController::handleNavigationDayRank() { PageRoutes::shared().push(this, PageRouteNames::Rank); }

void MyViewController::handleNavigaionMyFriends() { PageRoutes::shared().push(this, PageRouteNames::MyFriends); }
