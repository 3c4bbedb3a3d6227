/*
 * Shows three grouped table rows: an incoming-call switch, a row that opens the alarm list, and a
 * raise-to-light switch, with two fixed notes laid over the table. The switches start from the
 * stored defaults. Each change goes through ReminderCommand::send; when the link refuses it, the
 * table reloads and a busy toast is shown. After a send is accepted, followCommand attaches the
 * page to that pending command's timedOut, refused and ended signals, and reloads the table so the
 * switches show the stored value. Turning the incoming switch off first asks through an alert.
 * Success HUDs come from the OpenScreenOK and CloseScreenOK notifications.
 */
#include "watchlink/pages/RemainderViewController.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/ReminderCommand.h"
#include "watchlink/pages/AlarmPageLook.h"
#include "watchlink/pages/AlarmSettingViewController.h"
#include "watchlink/DeviceUnbind.h"

#include <QLabel>

namespace {

// The row numbers index kTitles and kImages directly, so the three lists must stay in the same
// order.
enum Row { IncomingRow = 0, AlarmRow = 1, ScreenLightRow = 2 };

constexpr int kHeaderHeight = 10;
constexpr int kSwitchRight = 70;
constexpr int kSwitchTop = 7;
constexpr int kNoteTop = 210;
constexpr int kReminderNoteHeight = 40;
constexpr int kAlarmNoteHeight = 50;
constexpr int kNoteFont = 12;
constexpr int kNoteIndent = 10;
constexpr int kIconSide = 29;

// The three leading spaces on each line are trimmed by addNote and drawn as a margin instead.
const QString kReminderNote = QStringLiteral("   关于提醒设置\n   支持短信、微信、来电提醒。微信提醒需打开通知权限。");
const QString kAlarmNote =
    QStringLiteral("   关于闹钟设置\n   设置好时间后，请打开闹钟开关。闹钟默认震动一分钟，按任意键停止。");

const QString kTitles[] = {QStringLiteral("手环提醒"), QStringLiteral("闹钟设置"), QStringLiteral("抬手亮屏")};
const QString kImages[] = {QStringLiteral("my_remaind_icon"), QStringLiteral("alarm_icon"),
                           QStringLiteral("handsUpScreen_icon")};

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

BleCentral &central() { return BleCentral::sharedInstanse(); }

} // namespace

RemainderViewController::RemainderViewController(QWidget *parent)
    : ViewController(parent)
{
}

RemainderViewController::~RemainderViewController() = default;

// The observers are added before the table is built. Each handler only shows a HUD or restarts
// scanning.
void RemainderViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("提醒设置"));
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) { handleBlePoweredOn(); });
    center.addMainThreadObserver(this, NotificationNames::OpenScreenOK, [this](const Notification &) { handleOpenScreen(); });
    center.addMainThreadObserver(this, NotificationNames::CloseScreenOK, [this](const Notification &) { handleCloseScreen(); });
    AlarmPageLook::paintBackground(this, Qt::white);
    initSubviews();
}

// Runs on every appearance, so the tint and the hidden tab bar come back after a pushed page
// returns.
void RemainderViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void RemainderViewController::initSubviews()
{
    // The table fills the whole screen. The notes are separate labels laid on top of it at fixed
    // positions.
    m_middleTableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Grouped, this);
    m_middleTableView->setObjectName(QStringLiteral("reminderTable"));
    m_middleTableView->setBounces(false);
    m_middleTableView->setDelegate(this);
    m_middleTableView->setDataSource(this);
    // The notes lie over the table at a fixed height, under its three rows.
    m_reminderNote = addNote(QRect(0, kNoteTop, Screen::width(), kReminderNoteHeight), kReminderNote,
                             QStringLiteral("reminderNote"));
    // The alarm note starts at the bottom of the reminder note: 210 + 40 = 250, and it ends at
    // 300.
    m_alarmNote = addNote(QRect(0, int(Frame::buttom(m_reminderNote)), Screen::width(), kAlarmNoteHeight), kAlarmNote,
                          QStringLiteral("alarmNote"));
}

// Returns a word-wrapped, 12 px grey label whose lines are joined with br inside a div with 10 px
// margins on both sides. The accessible description keeps the raw text, leading spaces included.
QLabel *RemainderViewController::addNote(const QRect &frame, const QString &text, const QString &name)
{
    // The notes' leading blanks indent their lines; drawn as a margin, a line
    // that wraps keeps the same indent. Rich text rather than Qt::PlainText
    // only for that margin: the notes are the app's own texts, escaped.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The text is escaped after trimming, so any markup characters in it show as text.
    for (QString &line : lines)
        line = line.trimmed().toHtmlEscaped();
    auto *note = new Label(this);
    note->setOwnRichText(QStringLiteral("<div style=\"margin-left:%1px; margin-right:%1px\">%2</div>")
                             .arg(kNoteIndent)
                             .arg(lines.join(QStringLiteral("<br>"))));
    note->setObjectName(name);
    note->setAccessibleDescription(text);
    QFont font = note->font();
    font.setPixelSize(kNoteFont);
    note->setFont(font);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #aaaaaa;"));
    note->setGeometry(frame);
    return note;
}

// Builds a new cell on every call, with no reuse. The stored pointer for each switch is replaced
// on every reload. The row must be 0–2, because it indexes the fixed arrays.
TableViewCell *RemainderViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->textLabel()->setText(kTitles[row]);
    cell->imageView()->setImage(Images::imageNamed(kImages[row], QSize(kIconSide, kIconSide)));
    // The alarm row gets a disclosure arrow and no switch. didSelectRow pushes the alarm list from
    // it.
    if (row == AlarmRow) {
        cell->setAccessoryType(TableViewCell::AccessoryDisclosureIndicator);
        return cell;
    }
    // The switch sits 70 px from the right edge, 7 px down, and is 60 by 40.
    auto *toggle = new Switch(QRect(Screen::width() - kSwitchRight, kSwitchTop, 60, 40), cell->contentView());
    if (row == IncomingRow) {
        toggle->setObjectName(QStringLiteral("incomingSwitch"));
        toggle->setOn(defaults().boolForKey(PreferenceKeys::IncomingDefault));
        connect(toggle, &Switch::valueChanged, this, &RemainderViewController::incomingSwitchAction);
        m_incomingSwitch = toggle;
    } else {
        toggle->setObjectName(QStringLiteral("screenLightSwitch"));
        toggle->setOn(defaults().boolForKey(PreferenceKeys::ScreenLightDefault));
        connect(toggle, &Switch::valueChanged, this, &RemainderViewController::switchScreenLightAction);
        m_screenLightSwitch = toggle;
    }
    return cell;
}

qreal RemainderViewController::heightForHeader(TableView *, int)
{
    return kHeaderHeight;
}

// Taps on the two switch rows do nothing here.
void RemainderViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row != AlarmRow)
        return;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new AlarmSettingViewController, true);
}

// Turning the switch off stores nothing and sends nothing until the alert is answered. Turning it
// on sends at once, and after an accepted send a pairing toast stays up for kPairingToastSeconds
// (4 s).
void RemainderViewController::incomingSwitchAction(bool on)
{
    if (!on) {
        // Nothing is stored until the user answers.
        auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请确认已在系统蓝牙设置界面忽略Q7R"),
                                    QStringLiteral("否"), {QStringLiteral("是")});
        alert->setObjectName(QStringLiteral("closePairingAlert"));
        // The handler holds a guarded pointer, so an answer given after the page has gone is
        // ignored.
        alert->setClickedHandler([page = QPointer<RemainderViewController>(this)](int index) {
            if (page)
                page->alertViewClickedButtonAtIndex(index);
        });
        alert->showInView(window());
        return;
    }
    if (!ReminderCommand::send(ConnectReasonCallNotify, true)) {
        refusedByTheLink();
        return;
    }
    followCommand(ConnectReasonCallNotify);
    OMGToast::showWithText(QStringLiteral("设置中,请等待配对信息出现并请点击配对"), kPairingToastSeconds);
}

// Index 0 is the button passed third to AlertView. It stores 1, which boolForKey reads as true,
// and reloads, so the switch shows on again. Any other index sends the close-pairing command. If
// the send is accepted, this returns without storing. If it is refused, the busy toast is shown
// and the code falls through, so the stored value and the switch return to on.
void RemainderViewController::alertViewClickedButtonAtIndex(int index)
{
    if (index != 0) {
        if (ReminderCommand::send(ConnectReasonClosePairing, false)) {
            followCommand(ConnectReasonClosePairing);
            return;
        }
        OMGToast::showWithText(DeviceUnbind::busyText());
    }
    defaults().setInteger(1, PreferenceKeys::IncomingDefault);
    m_middleTableView->reloadData();
}

// Reloading rebuilds every cell from UserDefaults, which drops the switch position the user just
// set.
void RemainderViewController::refusedByTheLink()
{
    // The switches show again what is stored, which the band last took.
    m_middleTableView->reloadData();
    OMGToast::showWithText(DeviceUnbind::busyText());
}

// If no command is pending for the reason, nothing is attached. Each connection uses this page as
// its context, so the command can outlive the page without calling into it.
void RemainderViewController::followCommand(int reason)
{
    ReminderCommand *command = ReminderCommand::pending(reason);
    if (!command)
        return;
    // The same timeout handler serves all three reasons, including the call reminder and close
    // pairing, so each shows the same timeout HUD.
    connect(command, &ReminderCommand::timedOut, this, &RemainderViewController::openScreenTimerHander);
    connect(command, &ReminderCommand::refused, this, [this] {
        ProgressHUD::dismiss();
        refusedByTheLink();
    });
    // The switch shows the value put back; the page that ended it (the
    // device list's unbind) says why.
    connect(command, &ReminderCommand::ended, this, [this] { m_middleTableView->reloadData(); });
}

// False both when no screen-light command is pending and when one is pending but no longer awaits
// confirmation.
bool RemainderViewController::awaitsScreenLight() const
{
    const ReminderCommand *command = ReminderCommand::pending(ConnectReasonScreenLight);
    return command && command->awaitsConfirmation();
}

// The HUD goes up before send, so a refused send has to dismiss it again.
void RemainderViewController::switchScreenLightAction(bool on)
{
    // While a sync holds the link the change waits its turn under this HUD.
    ProgressHUD::showWithStatus(QStringLiteral("设置中\n 请将手环靠近手机"));
    if (!ReminderCommand::send(ConnectReasonScreenLight, on)) {
        ProgressHUD::dismiss();
        refusedByTheLink();
        return;
    }
    followCommand(ConnectReasonScreenLight);
}

void RemainderViewController::handleOpenScreen()
{
    ProgressHUD::showSuccessWithStatus(QStringLiteral("打开成功"));
}

void RemainderViewController::handleCloseScreen()
{
    ProgressHUD::showSuccessWithStatus(QStringLiteral("关闭成功"));
}

// Reached through any followed command's timedOut signal.
void RemainderViewController::openScreenTimerHander()
{
    // The command has put the earlier value back: the switch shows it.
    m_middleTableView->reloadData();
    ProgressHUD::showErrorWithStatus(QStringLiteral("设置超时"));
}

// Acts only when the central's reason is the call reminder or raise-to-light. Stopping and then
// starting the scan begins a fresh scan for the command that is waiting.
void RemainderViewController::handleBlePoweredOn()
{
    const int reason = central().connectReason();
    if (reason != ConnectReasonCallNotify && reason != ConnectReasonScreenLight)
        return;
    central().stopScan();
    central().startScan();
}
