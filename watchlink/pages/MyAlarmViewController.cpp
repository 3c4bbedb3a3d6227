/*
 * Runs the single-alarm page. The picker and the switch start from the stored preferences, and the
 * switch writes its state at once. Save stores the time, claims the link for an alarm-on or
 * alarm-off reason and starts a time-out. Main-thread notifications then finish the flow: any
 * transmitted frame cancels the time-out, the set-OK notice shows success and pops the page, and
 * Bluetooth powering on starts a scan. The save button lives in the bar, so the page deletes it
 * itself.
 */
#include "watchlink/pages/MyAlarmViewController.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "ui/Frame.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/pages/AlarmPageLook.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmTimePicker.h"
#include "watchlink/DeviceUnbind.h"

namespace {

// Layout in pixels: with the picker's bottom at 364, the label row sits at 374, and the switch, 60
// wide and 70 from the right edge, sits at 379.
constexpr int kPickerTop = 64;
constexpr int kPickerHeight = 300;
constexpr int kLabelGap = 10;
constexpr int kRowHeight = 40;
constexpr int kSwitchRight = 70;
constexpr int kSwitchGap = 15;

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

MyAlarmViewController::MyAlarmViewController(QWidget *parent)
    : ViewController(parent)
{
}

// The bar holds the save button while the page is on top; it goes with the page.
MyAlarmViewController::~MyAlarmViewController() { delete m_save; }

void MyAlarmViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::SingleAlarmSetOk, [this](const Notification &) { handlealarmSetOK(); });
    center.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) { handleBlePoweredOn(); });
    center.addMainThreadObserver(this, NotificationNames::BleTransmitting, [this](const Notification &) { bleDataTransmitting(); });
    AlarmPageLook::paintBackground(this, AlarmPageLook::PageGrey);
    customNavigation();
    initSubViews();
}

void MyAlarmViewController::customNavigation()
{
    m_save = new AlarmSaveButton;
    connect(m_save, &QPushButton::clicked, this, &MyAlarmViewController::handleNavigaionSave);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_save));
}

void MyAlarmViewController::initSubViews()
{
    const int width = Screen::width();
    m_timePicker = new AlarmTimePicker(QRect(0, kPickerTop, width, kPickerHeight), this);
    AlarmPageLook::paintBackground(m_timePicker, Qt::white);
    // An out-of-range stored hour or minute shows as 0.
    m_timePicker->showTime(int(defaults().integerForKey(PreferenceKeys::AlarmHour)),
                           int(defaults().integerForKey(PreferenceKeys::AlarmMinite)));

    const int bottom = int(Frame::buttom(m_timePicker));
    AlarmPageLook::switchRowLabel(this, QRect(0, bottom + kLabelGap, width, kRowHeight));

    m_switch = new Switch(QRect(width - kSwitchRight, bottom + kSwitchGap, 60, kRowHeight), this);
    m_switch->setObjectName(QStringLiteral("alarmSwitch"));
    m_switch->setOn(defaults().boolForKey(PreferenceKeys::AlarmDefault));
    connect(m_switch, &Switch::valueChanged, this, &MyAlarmViewController::alarmSwitchAction);
}

void MyAlarmViewController::alarmSwitchAction(bool on)
{
    // Stored at each toggle, so save reads the switch's state from the preferences rather than
    // from the switch.
    defaults().setInteger(on ? 1 : 0, PreferenceKeys::AlarmDefault);
}

void MyAlarmViewController::handleNavigaionSave()
{
    // Turning the alarm off keeps the stored time; only the off reason is claimed.
    const bool on = defaults().boolForKey(PreferenceKeys::AlarmDefault);
    if (on) {
        defaults().setObject(m_timePicker->hourArr().value(m_timePicker->selectedRowInComponent(0)), PreferenceKeys::AlarmHour);
        defaults().setObject(m_timePicker->minitueArr().value(m_timePicker->selectedRowInComponent(1)),
                             PreferenceKeys::AlarmMinite);
    }
    // A new save replaces the wait of the last one.
    delete m_alarmTimer;
    // When the link is busy, no timer or wait HUD starts; the user only sees the busy text.
    if (BleCentral::sharedInstanse().takeLink(on ? ConnectReasonAlarmOn : ConnectReasonAlarmOff, this)
        == BleCentral::Claim::Busy) {
        ProgressHUD::showErrorWithStatus(DeviceUnbind::busyText());
        return;
    }
    // The timer is kept so that a later save, or the first frame from the wearable, can delete it
    // before it fires.
    m_alarmTimer = Timer::singleShot(this, kTimeoutMs, [this] { alarmTimerHander(); });
    ProgressHUD::showWithStatus(QStringLiteral("设置中"));
}

void MyAlarmViewController::alarmTimerHander()
{
    ProgressHUD::showErrorWithStatus(QStringLiteral("设置超时"));
}

void MyAlarmViewController::handlealarmSetOK()
{
    ProgressHUD::showSuccessWithStatus(QStringLiteral("设置成功"));
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// Deletion is queued, so it happens after this notification's handling returns, on the page's
// thread.
void MyAlarmViewController::bleDataTransmitting()
{
    // Any frame from the wearable means it heard us: the time-out is off.
    QMetaObject::invokeMethod(this, [this] { delete m_alarmTimer; }, Qt::QueuedConnection);
}

void MyAlarmViewController::handleBlePoweredOn()
{
    // Bluetooth powering on restarts the shared central's scan, whether or not a save is waiting.
    BleCentral::sharedInstanse().startScan();
}
