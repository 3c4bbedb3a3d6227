/*
 * Edits one alarm, picked by its index, from a copy taken from AlarmManager when the page loads.
 * The switch and the seven day buttons change only the enabled byte of that copy: each day button
 * flips one bit, and the switch sets the whole byte to Off or SwitchOn. Save sends the index, the
 * byte and the picker's hour and minute to the band, shows a HUD and starts a single-shot timer.
 * An AlarmSetOk notification stops the timer and asks the band for its alarms again. If the timer
 * fires first, an error HUD is shown.
 */
#include "watchlink/pages/NewMyAlarmController.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "ui/Frame.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/AlarmRepeatMask.h"
#include "watchlink/AlarmRowText.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/pages/AlarmPageLook.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmTimePicker.h"

namespace {

constexpr int kSwitchRowTop = 74;
constexpr int kRowHeight = 40;
constexpr int kSwitchRight = 70;
constexpr int kSwitchTop = 78;
constexpr int kPickerTop = 134;
constexpr int kPickerHeight = 300;
constexpr int kStripGap = 10;
constexpr int kStripHeight = 100;
constexpr int kDayGap = 10;
constexpr int kDayTop = 20;
constexpr int kDaysAcross = 7;

const QString kDayOff = QStringLiteral("weekDayD_icon");
const QString kDayOn = QStringLiteral("weekDayT_icon");

} // namespace

// The timer is single-shot at kSaveTimeoutMs (15 s). Each save restarts it, and a confirmation
// stops it.
NewMyAlarmController::NewMyAlarmController(QWidget *parent)
    : ViewController(parent)
    , m_saveTimer(new Timer(this))
{
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveTimeoutMs);
    connect(m_saveTimer, &Timer::timeout, this, &NewMyAlarmController::saveTimedOut);
}

// The bar holds the save button while the page is on top; it goes with the page.
NewMyAlarmController::~NewMyAlarmController() { delete m_save; }

// The alarm must be copied before initSubViews, because the switch, picker and day buttons all
// read m_currentAlarm. When there is no alarm at the index, the copy keeps its defaults and
// m_hasAlarm stays false.
void NewMyAlarmController::viewDidLoad()
{
    ViewController::viewDidLoad();
    AlarmPageLook::paintBackground(this, AlarmPageLook::PageGrey);
    if (const auto alarm = AlarmManager::sharedInstance().getAlarmAtIndex(int(m_alarmIndex))) {
        m_currentAlarm = *alarm;
        m_hasAlarm = true;
    }
    customNavigation();
    initSubViews();
    NotificationCenter::defaultCenter().addMainThreadObserver(this, NotificationNames::AlarmSetOk,
                                                              [this](const Notification &) { handleAlarmSetOK(); });
}

void NewMyAlarmController::customNavigation()
{
    // The button gets no parent here. The bar holds it while the page shows, and the destructor
    // deletes it.
    m_save = new AlarmSaveButton;
    connect(m_save, &QPushButton::clicked, this, &NewMyAlarmController::handleAlarmNavigaionSave);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_save));
}

void NewMyAlarmController::initSubViews()
{
    const int width = Screen::width();
    AlarmPageLook::switchRowLabel(this, QRect(0, kSwitchRowTop, width, kRowHeight));

    const bool on = AlarmRepeatMask::isOn(m_currentAlarm.enabled);
    m_switch = new Switch(QRect(width - kSwitchRight, kSwitchTop, 60, kRowHeight), this);
    m_switch->setObjectName(QStringLiteral("alarmSwitch"));
    m_switch->setOn(on);
    // Without a loaded alarm the switch cannot be used, and save returns early too.
    m_switch->setEnabled(m_hasAlarm);
    connect(m_switch, &Switch::valueChanged, this, &NewMyAlarmController::alarmSwitchAction);

    m_timePicker = new AlarmTimePicker(QRect(0, kPickerTop, width, kPickerHeight), this);
    AlarmPageLook::paintBackground(m_timePicker, Qt::white);
    m_timePicker->showTime(m_currentAlarm.hour, m_currentAlarm.minute);

    m_butuomView = new QWidget(this);
    m_butuomView->setObjectName(QStringLiteral("butuomView"));
    // The day strip sits 10 px below the picker's bottom edge.
    m_butuomView->setGeometry(0, int(Frame::buttom(m_timePicker)) + kStripGap, width, kStripHeight);
    AlarmPageLook::paintBackground(m_butuomView, Qt::white);
    addDayButtons();
    // The days take touches only while the alarm is on.
    m_butuomView->setEnabled(on);
    // When the alarm is off, the loop does not run, so no day shows as selected even if bits are
    // set.
    for (int i = 0; on && i < kDaysAcross; ++i) {
        if (AlarmRepeatMask::isDayChosen(m_currentAlarm.enabled, AlarmRepeatMask::DaysInOrder[size_t(i)]))
            m_dayButtons.at(i)->setSelected(true);
    }
}

void NewMyAlarmController::addDayButtons()
{
    // Seven buttons with eight 10 px gaps fill the width. At width 375, side = 295 / 7 = 42,
    // button i starts at 10 + 52 i, and the last one ends at 364.
    const int side = (Screen::width() - 80) / kDaysAcross;
    for (int i = 0; i < kDaysAcross; ++i) {
        auto *button = new Button(m_butuomView);
        // Tags run from 100 to 106. handleWeekButton subtracts kDayButtonTagBase to get the day
        // back.
        button->setObjectName(QStringLiteral("day%1").arg(kDayButtonTagBase + i));
        button->setProperty("tag", kDayButtonTagBase + i);
        button->setText(AlarmRowText::buttonTitle(i));
        button->setGeometry(kDayGap + i * (side + kDayGap), kDayTop, side, side);
        button->setCornerRadius(side / 2);
        button->setTitleColor(Qt::black);
        button->setBackgroundImage(kDayOff, Button::Normal);
        button->setBackgroundImage(kDayOn, Button::Selected);
        connect(button, &Button::clicked, this, [this, button] { handleWeekButton(button); });
        m_dayButtons << button;
    }
}

void NewMyAlarmController::handleWeekButton(Button *button)
{
    // A tag outside 100–106 leaves the byte untouched, but the button's look still flips.
    const int day = button->property("tag").toInt() - kDayButtonTagBase;
    if (day >= 0 && day < kDaysAcross) {
        // XOR flips only this day's bit. Pressing the button twice restores the byte.
        m_currentAlarm.enabled ^= AlarmRepeatMask::DaysInOrder[size_t(day)];
    }
    const bool selected = button->isSelected();
    // The Normal image is swapped to match the new selected state before that state flips.
    button->setBackgroundImage(selected ? kDayOff : kDayOn, Button::Normal);
    button->setSelected(!selected);
}

void NewMyAlarmController::alarmSwitchAction()
{
    // From the model, not the switch: an alarm that is on goes off, and back
    // on it rings every day.
    const bool wasOn = AlarmRepeatMask::isOn(m_currentAlarm.enabled);
    // Turning the alarm on replaces the whole byte, so any days chosen earlier are lost.
    m_currentAlarm.enabled = wasOn ? AlarmRepeatMask::Off : AlarmRepeatMask::SwitchOn;
    m_butuomView->setEnabled(!wasOn);
    for (Button *button : std::as_const(m_dayButtons))
        button->setSelected(!wasOn);
}

// Without a loaded alarm the button does nothing: no HUD and no timer.
void NewMyAlarmController::handleAlarmNavigaionSave()
{
    if (!m_hasAlarm)
        return;
    ProgressHUD::showWithStatus(QStringLiteral("设置中\n 请将手环靠近手机"));
    // Sent on the list page's link; without one (or with a link that went,
    // carrying a firmware image, say) nothing confirms it and the wait ends
    // it. A new save restarts the wait.
    m_saveTimer->start();
    // The hour and minute narrow to quint8; 0–23 and 0–59 fit.
    if (BleCommunicator *communicator = BleCentral::sharedInstanse().bleCommunicator())
        communicator->sendAlarmConfigWithIndex(m_currentAlarm.index, m_currentAlarm.enabled,
                                               quint8(m_timePicker->selectedHour()), quint8(m_timePicker->selectedMinute()));
}

// The timer stops first, so the timeout HUD cannot replace the success HUD. Reading the alarms
// again refreshes what the list shows.
void NewMyAlarmController::handleAlarmSetOK()
{
    m_saveTimer->stop();
    ProgressHUD::showSuccessWithStatus(QStringLiteral("设置成功"));
    if (BleCommunicator *communicator = BleCentral::sharedInstanse().bleCommunicator())
        communicator->sendReadAlarm();
}

// Reached only when the single-shot timer runs out with no AlarmSetOk in between.
void NewMyAlarmController::saveTimedOut()
{
    ProgressHUD::showErrorWithStatus(QStringLiteral("设置超时"));
}
