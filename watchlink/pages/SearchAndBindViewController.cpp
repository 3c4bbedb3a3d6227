#include "watchlink/pages/SearchAndBindViewController.h"

#include "app/AdvertisedNameTable.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"
#include "watchlink/CurrentDevice.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QColor kPageColour = QColor::fromRgbF(0.85, 0.23, 0.1, 1);
const QString kRowIdentifier = QStringLiteral("DefaultCell");

QLabel *whiteLabel(QWidget *parent, int pointSize, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QPushButton *whiteButton(QWidget *parent, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    QFont font = button->font();
    font.setPixelSize(14);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"
                                         "QPushButton:pressed { color: rgba(255,255,255,0.5); }"));
    return button;
}

} // namespace

SearchAndBindViewController::SearchAndBindViewController(QWidget *parent)
    : ViewController(parent)
    , m_searchWait(new Timer(this))
    , m_timer(new Timer(this))
{
    m_searchWait->setSingleShot(true);
    m_searchWait->setInterval(kSearchWaitMs);
    connect(m_searchWait, &Timer::timeout, this, &SearchAndBindViewController::searchWaitEnded);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kBindTimeoutMs);
    connect(m_timer, &Timer::timeout, this, &SearchAndBindViewController::timerOut);
}

SearchAndBindViewController::~SearchAndBindViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void SearchAndBindViewController::setSearchWaitMs(int ms)
{
    m_searchWait->setInterval(ms);
}

void SearchAndBindViewController::setBindTimeoutMs(int ms)
{
    m_timer->setInterval(ms);
}

bool SearchAndBindViewController::isBindTimerRunning() const
{
    return m_timer->isActive();
}

QString SearchAndBindViewController::deviceNameModel(const QString &name)
{
    return AdvertisedNameTable::deviceNameModel(name);
}

void SearchAndBindViewController::viewDidLoad()
{
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) { handleSearchBlePoweredOn(); });
    for (const QString &name : {NotificationNames::RejectNotification, NotificationNames::SuccessNotification,
                                NotificationNames::TimeOutNotification})
        centre.addObserver(this, name, [this, name](const Notification &) { handleBandAnswer(name); });
    centre.addObserver(this, NotificationNames::BindStartTimeNotification, [this](const Notification &) { handleBindTimeBegan(); });
    setBackgroundColor(kPageColour);
    m_deviceList = BleCentral::sharedInstanse().searchedDevice();
    initSubViews();
    createActvitor();
}

void SearchAndBindViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated)
    BleCentral &central = BleCentral::sharedInstanse();
    central.disconnectToPeripheral(central.connectedDevice());
    central.setConnectReason(ConnectReasonNone);
    // While the page lists devices, a scan must not connect the bound one.
    central.setIsScaning(true);
    central.justScan();
    if (m_observingScan)
        return;
    m_observingScan = true;
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(this, NotificationNames::BleSearched, [this](const Notification &) { bleSearched(); });
    centre.addObserver(this, NotificationNames::BleConnected, [](const Notification &) {});
}

void SearchAndBindViewController::viewDidAppear(bool animated)
{
    Q_UNUSED(animated)
    // The waiting HUD was shown while the page loaded, before the window
    // placed the page over everything: bring it to the front.
    if (ProgressHUD *hud = ProgressHUD::current())
        hud->raise();
}

void SearchAndBindViewController::initSubViews()
{
    const int width = Screen::width();
    const int height = Screen::height();
    m_labelSearching = whiteLabel(this, 25, Localized::text("searchingDevice"));
    const int headline = QFontMetrics(m_labelSearching->font()).height();
    m_labelSearching->setGeometry(0, 50, width, headline);
    m_labelSearchingUp1 = whiteLabel(this, 14, Localized::text("deviceNearPhone"));
    const int line = QFontMetrics(m_labelSearchingUp1->font()).height();
    m_labelSearchingUp1->setGeometry(0, m_labelSearching->geometry().bottom() + 1 + 5, width, line);
    m_labelSearchingUp2 = whiteLabel(this, 14, QStringLiteral("如果你知道设备序列号,可查看列表,选择设备绑定"));
    QFont underlined = m_labelSearchingUp2->font();
    underlined.setUnderline(true);
    m_labelSearchingUp2->setFont(underlined);
    m_labelSearchingUp2->setGeometry(0, m_labelSearchingUp1->geometry().bottom() + 1 + 5, width, line);
    m_labelSearchingUp2->hide();

    m_research = whiteButton(this, Localized::text("research"));
    m_research->setGeometry((width - 180) / 2, height - 60, 80, line);
    m_stopBind = whiteButton(this, Localized::text("No_binding"));
    m_stopBind->setGeometry(m_research->geometry().right() + 1 + 20, height - 60, 80, line);
    connect(m_research, &QPushButton::clicked, this, &SearchAndBindViewController::handleSearch);
    connect(m_stopBind, &QPushButton::clicked, this, &SearchAndBindViewController::handleStopBind);

    const int top = m_labelSearchingUp2->geometry().bottom() + 1;
    m_table = new TableView(QRect(0, top, width, height - 60 - 50 - top), TableView::Grouped, this);
    m_table->setBackgroundColor(kPageColour);
    m_table->setSeparatorColor(QColor(255, 255, 255, 70));
    m_table->setRowHeight(56);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->hide();
}

void SearchAndBindViewController::createActvitor()
{
    ProgressHUD::showWithStatus(Localized::text("pleaseWait"));
    m_searchWait->start();
}

void SearchAndBindViewController::searchWaitEnded()
{
    if (m_deviceList.size() == 1) {
        foundOnlyOneDevice();
    } else {
        m_labelSearchingUp1->hide();
        m_labelSearchingUp2->hide();
        m_labelSearching->setText(Localized::text("click_to_bind"));
        m_table->show();
    }
    if (ProgressHUD *hud = ProgressHUD::current(); hud && hud->status() == Localized::text("pleaseWait"))
        ProgressHUD::dismiss();
}

void SearchAndBindViewController::bleSearched()
{
    const QList<SearchedDeviceEntry> found = BleCentral::sharedInstanse().searchedDevice();
    if (found.isEmpty())
        return;
    m_deviceList = found;
    m_table->reloadData();
}

void SearchAndBindViewController::handleSearchBlePoweredOn()
{
    BleCentral &central = BleCentral::sharedInstanse();
    if (central.connectReason() == ConnectReasonNone)
        central.justScan();
    else if (central.connectReason() == ConnectReasonBind)
        central.startScan();
}

void SearchAndBindViewController::handleSearch()
{
    m_labelSearching->setText(Localized::text("searchingDevice"));
    m_labelSearchingUp1->setText(Localized::text("deviceNearPhone"));
    m_labelSearchingUp1->show();
    m_table->hide();
    createActvitor();
    BleCentral &central = BleCentral::sharedInstanse();
    if (!central.connectedDevice().isEmpty())
        central.disconnectToPeripheral(central.connectedDevice());
    central.stopScan();
    m_deviceList.clear();
    m_table->reloadData();
    central.justScan();
}

void SearchAndBindViewController::handleStopBind()
{
    BleCentral::sharedInstanse().stopScan();
    // A bind left half way names no device: the current one stays.
    bindFailed();
    dismissViewController(true);
}

int SearchAndBindViewController::numberOfRows(TableView *, int)
{
    return int(m_deviceList.size());
}

TableViewCell *SearchAndBindViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    TableViewCell *cell = table->dequeueReusableCell(kRowIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::StyleValue1, kRowIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
        cell->setBackgroundColor(kPageColour);
        QFont title(QStringLiteral("HelveticaNeue"));
        title.setBold(true);
        title.setPixelSize(18);
        cell->textLabel()->setFont(title);
        cell->textLabel()->setStyleSheet(QStringLiteral("color: white;"));
        QFont detail(QStringLiteral("HelveticaNeue"));
        detail.setWeight(QFont::Light);
        detail.setPixelSize(12);
        cell->detailTextLabel()->setFont(detail);
        cell->detailTextLabel()->setStyleSheet(QStringLiteral("color: white;"));
        cell->detailTextLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const SearchedDeviceEntry &entry = m_deviceList.at(indexPath.row);
    const AdvertisedNameTable::Row row = AdvertisedNameTable::row(entry.name);
    cell->textLabel()->setText(row.title);
    cell->imageView()->setImage(row.icon.isEmpty() ? QPixmap() : Images::imageNamed(row.icon, QSize(100, 38)));
    cell->detailTextLabel()->setText(entry.mac.toUpper());
    return cell;
}

void SearchAndBindViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    if (m_deviceList.isEmpty() || indexPath.row < 0 || indexPath.row >= m_deviceList.size()) {
        OMGToast::showWithText(QStringLiteral("数据异常请点击重新搜索"));
        return;
    }
    const SearchedDeviceEntry &entry = m_deviceList.at(indexPath.row);
    BleCentral::sharedInstanse().setWillBindDeviceMac(entry.mac.toUpper());
    choose(entry, BindReplyOutcome::Path::List);
}

void SearchAndBindViewController::foundOnlyOneDevice()
{
    // The MAC and the peripheral come from the same entry, and the central
    // is told which MAC to bind, so the band connected is the band bound.
    const SearchedDeviceEntry entry = m_deviceList.first();
    BleCentral::sharedInstanse().setWillBindDeviceMac(entry.mac.toUpper());
    choose(entry, BindReplyOutcome::Path::Single);
}

void SearchAndBindViewController::choose(const SearchedDeviceEntry &entry, BindReplyOutcome::Path path)
{
    m_touchedMacAddress = entry.mac.toUpper();
    m_touchedBle = entry.peripheralId;
    m_touchedName = entry.name;
    checkBind(path);
}

void SearchAndBindViewController::checkBind(BindReplyOutcome::Path path)
{
    const HttpRequest request = ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("isbind"),
                                                    {{QStringLiteral("devicemac"), m_touchedMacAddress}});
    ServiceRequest::send(request, this, [this, path](const HttpResult &result) {
        if (!result.ok()) {
            ProgressHUD::showErrorWithStatus(QStringLiteral("网络请求错误"));
            return;
        }
        if (ServiceResult::find(result.json, ServiceResultKey::retCode) != RetCodeOk) {
            ProgressHUD::showErrorWithStatus(QStringLiteral("绑定错误"));
            return;
        }
        if (ServiceResult::integerValue(result.json.value(QStringLiteral("binded"))) != 0) {
            const QString owner = result.json.value(QStringLiteral("userid")).toVariant().toString();
            const bool own = owner == QString::number(ServiceRequest::userId());
            ProgressHUD::showErrorWithStatus(own ? QStringLiteral("您已绑定该设备") : QStringLiteral("该设备已被其他用户绑定"));
            return;
        }
        if (AdvertisedNameTable::isKeyPressBindFamily(m_touchedName))
            startKeyPressBind();
        else
            startImmediateBind(path);
    });
}

void SearchAndBindViewController::startKeyPressBind()
{
    beginBind();
    BleCentral &central = BleCentral::sharedInstanse();
    central.setConnectReason(ConnectReasonBind);
    central.connectToPeripheral(m_touchedBle);
    ProgressHUD::showWithStatus(QStringLiteral("正在连接设备中\n请将手环靠近手机"));
}

void SearchAndBindViewController::startImmediateBind(BindReplyOutcome::Path path)
{
    beginBind();
    // The reason stays ConnectReasonNone: the link carries no frames.
    BleCentral::sharedInstanse().connectToPeripheral(m_touchedBle);
    sendBind(path);
}

void SearchAndBindViewController::handleBindTimeBegan()
{
    // A later answer's timer replaces the running one.
    m_timer->start();
}

void SearchAndBindViewController::handleBandAnswer(const QString &name)
{
    m_timer->stop();
    BleCentral &central = BleCentral::sharedInstanse();
    if (name == NotificationNames::RejectNotification) {
        ProgressHUD::showErrorWithStatus(QStringLiteral("您已拒绝设备连接"));
        m_connectFlag = 0;
        central.disconnectToPeripheral(m_touchedBle);
        bindFailed();
        dismissViewController(true);
    } else if (name == NotificationNames::SuccessNotification) {
        m_connectFlag = 1;
        central.disconnectToPeripheral(m_touchedBle);
        sendBind(BindReplyOutcome::Path::KeyPress);
    } else {
        m_connectFlag = 2;
        ProgressHUD::dismiss();
        OMGToast::showWithText(QStringLiteral("蓝牙连接超时"));
        bindFailed();
    }
}

void SearchAndBindViewController::timerOut()
{
    ProgressHUD::showErrorWithStatus(QStringLiteral("操作超时"));
    bindFailed();
}

void SearchAndBindViewController::sendBind(BindReplyOutcome::Path path)
{
    const HttpRequest request = ServiceRequest::formPost(
        QStringLiteral("register.do"), QStringLiteral("appbinddevice"),
        {{QStringLiteral("qzuserid"), QString::number(ServiceRequest::userId())}, {QStringLiteral("devicemac"), m_touchedMacAddress}});
    ServiceRequest::send(request, this, [this, path](const HttpResult &result) {
        if (!result.ok()) {
            bindFailed();
            ProgressHUD::showErrorWithStatus(QStringLiteral("网络请求错误"));
            return;
        }
        handleBindReply(path, result.json);
    });
}

void SearchAndBindViewController::handleBindReply(BindReplyOutcome::Path path, const QJsonObject &reply)
{
    const QString model = AdvertisedNameTable::deviceNameModel(m_touchedName);
    const BindReplyOutcome outcome = BindReplyOutcome::forReply(path, reply, model);
    switch (outcome.action) {
    case BindReplyOutcome::Action::MakeCurrent:
        setCurrentDeviceMac(outcome.record.value(QStringLiteral("Mac")).toString());
        CurrentDevice::makeCurrent(outcome.record, model);
        break;
    case BindReplyOutcome::Action::StoreRecord:
        CurrentDevice::storeRecord(outcome.record);
        bindFailed(); // bound, but not current: last_watch names the current device
        break;
    case BindReplyOutcome::Action::Nothing:
        bindFailed();
        break;
    }
    if (outcome.success) {
        ProgressHUD::showSuccessWithStatus(outcome.text);
        dismissViewController(true);
    } else {
        ProgressHUD::showErrorWithStatus(outcome.text);
    }
}

namespace {

void writeLastWatch(const QVariant &value)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (value.isValid())
        defaults.setObject(value, PreferenceKeys::LastWatch);
    else
        defaults.removeObjectForKey(PreferenceKeys::LastWatch);
}

// Puts last_watch back once more if the chosen device's link comes up only
// after the bind ended. It lives with the central, since the page may be
// gone by then, and goes with the next bind or that link.
QPointer<QObject> &lateLinkGuard()
{
    static QPointer<QObject> guard;
    return guard;
}

} // namespace

void SearchAndBindViewController::beginBind()
{
    delete lateLinkGuard().data();
    m_lastWatchBefore = UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::LastWatch);
}

void SearchAndBindViewController::bindFailed()
{
    if (!m_lastWatchBefore)
        return;
    const QVariant before = *m_lastWatchBefore;
    writeLastWatch(before);
    BleCentral &central = BleCentral::sharedInstanse();
    if (central.connectedDevice() == m_touchedBle)
        return; // the link is up: the central wrote last_watch already
    delete lateLinkGuard().data();
    auto *guard = new QObject(&central);
    lateLinkGuard() = guard;
    const QString peripheral = m_touchedBle;
    NotificationCenter::defaultCenter().addObserver(guard, NotificationNames::BleConnected, [guard, before, peripheral](const Notification &) {
        if (BleCentral::sharedInstanse().connectedDevice() == peripheral)
            writeLastWatch(before);
        NotificationCenter::defaultCenter().removeObserver(guard);
        guard->deleteLater();
    });
}

void SearchAndBindViewController::setCurrentDeviceMac(const QString &mac)
{
    const HttpRequest request = ServiceRequest::get(QStringLiteral("register.do"), QStringLiteral("appsetcurrentmac"),
                                                    {{QStringLiteral("devicemac"), mac},
                                                     {QStringLiteral("qzuserid"), QString::number(ServiceRequest::userId())}});
    // The answer changes nothing: the device is current on the phone already.
    // No page context: the page closes at once and the request must still go.
    ServiceRequest::send(request, nullptr, [](const HttpResult &) {});
}
