#include "watchlink/pages/DeviceListViewController.h"

#include "app/DeviceModelCode.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "store/WatchDataManager.h"
#include "ui/LossQuestion.h"
#include "ui/OMGToast.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/ReminderCommand.h"
#include "watchlink/WatchlinkRequests.h"
#include "watchlink/pages/BindNewDeviceTableViewCell.h"
#include "watchlink/pages/NewDeviceListCell.h"
#include "watchlink/pages/SearchAndBindViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kReuse = QStringLiteral("reuse");

// A reminder setting still on its way is ended by the unbind: the page on
// screen says so when it puts the switch back.
void sayWhenSettingsEnd(QObject *page)
{
    for (int reason : {ConnectReasonCallNotify, ConnectReasonScreenLight})
        if (ReminderCommand *command = ReminderCommand::pending(reason))
            QObject::connect(command, &ReminderCommand::ended, page,
                             [] { OMGToast::showWithText(ReminderCommand::kEndedText); });
}

} // namespace

DeviceListViewController::DeviceListViewController(QWidget *parent)
    : ViewController(parent)
    , m_unsentCheck(new UnsentStepsCheck(this))
{
    connect(&DeviceUnbind::shared(), &DeviceUnbind::finished, this, &DeviceListViewController::unbindReplied);
    // The application's unbinder applies the answer even when the page has
    // gone by then; the page only shows it.
    LossQuestion::follow(
        this, m_unsentCheck,
        [this] {
            sayWhenSettingsEnd(this);
            // The host may take long to answer: the page shows it is awaited.
            ProgressHUD::showWithStatus(kUnbindingText);
            DeviceUnbind::shared().send(m_unbindMac, m_unbindLastWatch);
        },
        [this](AlertView *question) {
            if (m_alert)
                m_alert->deleteLater();
            m_alert = question;
        });
}

DeviceListViewController::~DeviceListViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_alert)
        m_alert->deleteLater();
}

void DeviceListViewController::viewDidLoad()
{
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    setBackgroundColor(Qt::white);
    setTitle(Localized::text("device_list"));
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::DeviceListRefresh,
                                                    [this](const Notification &) { m_table->reloadData(); });
    initTableView();
}

void DeviceListViewController::initTableView()
{
    m_table = new TableView(QRect(0, 0, Screen::width(), Screen::height() - 60), TableView::Plain, this);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setTableFooterView(new QWidget);
}

void DeviceListViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    m_table->deselectRow(m_table->indexPathForSelectedRow(), true);
    reload();
}

void DeviceListViewController::reload()
{
    m_devices = WatchDataManager::sharedInstanse().qureDeviceData();
    m_table->reloadData();
}

int DeviceListViewController::numberOfRows(TableView *, int)
{
    return int(m_devices.size()) + 1;
}

QString DeviceListViewController::titleForHeader(TableView *, int)
{
    return Localized::text("AllBindDevice");
}

TableViewCell *DeviceListViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row >= m_devices.size())
        return new BindNewDeviceTableViewCell;
    auto *cell = static_cast<NewDeviceListCell *>(table->dequeueReusableCell(kReuse));
    if (!cell) {
        cell = new NewDeviceListCell(kReuse);
        // A tap or a short hold asks; a drag from the button scrolls the list.
        new ListButtonAction(cell->ButtonUnBind,
                             [this, cell] { handleUnbind(cell->ButtonUnBind->property("tag").toInt()); });
    }
    const Device_Data &device = m_devices.at(row);
    cell->LabelName->setText(device.device_type.isEmpty() ? QStringLiteral("迅鹿智能设备")
                                                          : DeviceModelCode::displayName(device.device_type));
    cell->setStateText(DeviceUnbind::shared().resultUnknown(device.mac) ? kUnknownRowText : QString());
    cell->LabelDeviceMac->setText(device.mac);
    const bool current = CurrentDevice::sameMac(
        device.mac, UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch));
    cell->ImageViewYes->setVisible(current);
    cell->setSelectionStyle(current ? TableViewCell::SelectionStyleNone : TableViewCell::SelectionStyleDefault);
    cell->ButtonUnBind->setProperty("tag", row);
    return cell;
}

void DeviceListViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row >= m_devices.size()) {
        presentViewController(new SearchAndBindViewController, true);
        return;
    }
    changeCurrentDeviceWithIndexPath(indexPath.row);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void DeviceListViewController::changeCurrentDeviceWithIndexPath(int row)
{
    const Device_Data device = m_devices.at(row);
    // The phone switches at once; the answer changes nothing.
    WatchlinkRequests::announceCurrentMac(device.mac);
    CurrentDevice::changeTo(device);
    m_table->reloadData();
    // Home's sync session takes the link (or says why it cannot), with its
    // wait and its end, as a pull-down does.
    NotificationCenter::defaultCenter().post(NotificationNames::CurrentDeviceChanged);
}

void DeviceListViewController::handleUnbind(int row)
{
    if (row < 0 || row >= m_devices.size())
        return;
    m_currentCellMac = m_devices.at(row).mac;
    if (m_alert)
        m_alert->deleteLater();
    m_alert = new AlertView(Localized::text("unbind_tip"), QString(), Localized::text("cancel"), {Localized::text("sure")});
    connect(m_alert, &AlertView::clickedButtonAtIndex, this, &DeviceListViewController::unbindAnswered);
    m_alert->show();
}

void DeviceListViewController::unbindAnswered(int index)
{
    const QString lastWatch = UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch);
    if (index == 0)
        return;
    m_unbindMac = m_currentCellMac;
    m_unbindLastWatch = lastWatch;
    // The unbind deletes the band's records: those the host has not got go
    // up first, or the user is asked.
    m_unsentCheck->checkBeforeUnbind(m_unbindMac);
}

void DeviceListViewController::unbindReplied(const QString &mac, DeviceUnbind::Outcome outcome)
{
    m_currentCellMac = mac;
    if (outcome == DeviceUnbind::Outcome::Removed || outcome == DeviceUnbind::Outcome::RemovedQuietly) {
        // By MAC: the rows may have been reloaded since the button was pressed.
        m_devices.removeIf([this](const Device_Data &d) { return CurrentDevice::sameMac(d.mac, m_currentCellMac); });
    }
    // A row whose result was unknown says what it is now.
    m_table->reloadData();
    ProgressHUD::showText(DeviceUnbind::text(outcome));
    ProgressHUD::dismissWithDelay(kUnbindTextMs);
}
