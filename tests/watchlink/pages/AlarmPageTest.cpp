// The alarm list, its rows and the editor, against the simulated band: what
// the rows show, what the band holds after a save, and the single-alarm page.
#include "app/NotificationNames.h"
#include "tests/watchlink/pages/AlarmPageFixture.h"

#include "platform/core/ManualTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StepSyncExchange.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmSetCell.h"
#include "watchlink/pages/AlarmSettingViewController.h"
#include "watchlink/pages/AlarmTimePicker.h"
#include "watchlink/pages/MyAlarmViewController.h"
#include "watchlink/pages/NewMyAlarmController.h"
#include "watchlink/pages/RemainderViewController.h"

#include <QLabel>
#include <QPointer>

namespace {

using Entry = BandAlarmTable::Entry;

// Lowercase hex of the frame that WatchFrameBuilder::readAlarms builds, in the form the band's
// received() list holds it.
const QString kReadFrame = QStringLiteral("fe01000b0fa50064002203");
const QString kEveryDayButSunday = QStringLiteral("周一周二周三周四周五周六");

// Sunday is 0, matching dayButton's index and the Sunday-first order of the expected selection
// lists.
enum Day { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

class AlarmPage : public AlarmPageFixture
{
protected:
    // Opens the list page on a band holding `entries` and waits for the read.
    AlarmSettingViewController *openList(const QList<Entry> &entries)
    {
        // The entries are set before the page is pushed, so the read the push starts returns them.
        rig->onBand([&](SimBand &band) { band.alarmTable().setEntries(entries); });
        auto *page = new AlarmSettingViewController;
        push(page);
        // The read HUD is up as soon as the push returns, before the band has answered.
        EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机"));
        EXPECT_TRUE(waitFor(NotificationNames::AlarmReadOk));
        // Lets work queued behind the AlarmReadOk notification run, so the rows are filled before
        // a test reads them.
        TestEnvironment::processEvents();
        return page;
    }

    AlarmSetCell *row(AlarmSettingViewController *page, int r)
    {
        // Gives null when the row has no AlarmSetCell; rowTexts dereferences the result without a
        // check.
        return qobject_cast<AlarmSetCell *>(page->middleTableView()->cellForRow({0, r}));
    }

    QStringList rowTexts(AlarmSettingViewController *page, int r)
    {
        AlarmSetCell *cell = row(page, r);
        // The order is title, time, days, which is the order of the three strings in the case
        // tables.
        return {cell->upDownLabel()->text(), cell->timeLabel()->text(), cell->dayLabel()->text()};
    }

    NewMyAlarmController *openEditor(AlarmSettingViewController *page, int r)
    {
        tapRow(page->middleTableView(), r);
        // Returns null when the tap pushed no editor, for example on a row past the band's alarms.
        return top<NewMyAlarmController>();
    }

    void back()
    {
        nav->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }

    static QList<Entry> fiveAlarms()
    {
        // Entries are {index, enabled, hour, minute}. The enabled bytes cover on every day (0x01),
        // off (0x00), Monday to Friday (0x07) and Sunday plus Saturday (0xF9), as the row table
        // below shows.
        return {{0, 0x01, 7, 0}, {1, 0x00, 12, 30}, {2, 0x07, 22, 15}, {3, 0xF9, 9, 0}, {4, 0x00, 6, 45}};
    }
};

} // namespace

TEST(AlarmPageTexts, RowsShowTheDaysAndTheTimeOfTheEnabledByte)
{
    // Traced from the cases: bit 0 set means on, and each further set bit leaves one day out. Bit
    // 1 leaves out Sunday (0x03), bit 2 Saturday (0x07 also drops Sunday), and bit 7 Monday
    // (0x81). With every bit set (0xFF) no day is left and the day text is empty. An hour of 24 or
    // a minute of 60 shows the empty time.
    const struct
    {
        quint8 enabled;
        quint8 hour;
        quint8 minute;
        const char *days;
        const char *time;
    } cases[] = {
        {0x00, 7, 5, "未打开", "07:05"},
        {0x01, 12, 30, "每天", "12:30"},
        {0xFF, 0, 0, "", "00:00"},
        {0x81, 23, 59, "周日周二周三周四周五周六", "23:59"},
        {0x07, 9, 0, "周一周二周三周四周五", "09:00"},
        {0x03, 24, 0, "周一周二周三周四周五周六", "--:--"},
        {0x01, 6, 60, "每天", "--:--"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.enabled) << " " << int(c.hour) << ":" << int(c.minute));
        AlarmSetCell cell;
        // A cell not yet configured shows the empty time and the off text.
        EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("--:--"));
        EXPECT_EQ(cell.dayLabel()->text(), QStringLiteral("未打开"));
        cell.configureCellWithAlarm(Alarm{0, c.enabled, c.hour, c.minute});
        EXPECT_EQ(cell.dayLabel()->text(), QString::fromUtf8(c.days));
        EXPECT_EQ(cell.timeLabel()->text(), QString::fromUtf8(c.time));
    }
}

TEST_F(AlarmPage, TheListShowsFiveRowsWhateverTheBandSends)
{
    const struct
    {
        const char *name;
        QList<Entry> entries;
        QList<QStringList> rows;
        bool toast;
    } cases[] = {
        {"no alarms",
         {},
         {{"闹钟一", "--:--", ""}, {"闹钟二", "--:--", ""}, {"闹钟三", "--:--", ""},
          {"闹钟四", "--:--", ""}, {"闹钟五", "--:--", ""}},
         true},
        {"three alarms",
         {{0, 0x01, 7, 0}, {1, 0x00, 12, 30}, {2, 0x07, 22, 15}},
         {{"闹钟一", "07:00", "每天"}, {"闹钟二", "12:30", "未打开"}, {"闹钟三", "22:15", "周一周二周三周四周五"},
          {"闹钟四", "--:--", ""}, {"闹钟五", "--:--", ""}},
         false},
        {"five alarms",
         fiveAlarms(),
         {{"闹钟一", "07:00", "每天"}, {"闹钟二", "12:30", "未打开"}, {"闹钟三", "22:15", "周一周二周三周四周五"},
          {"闹钟四", "09:00", "周日周六"}, {"闹钟五", "06:45", "未打开"}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new list on its own entries; the steps at the end of the loop return
        // to the root and reset what the next case counts.
        AlarmSettingViewController *page = openList(c.entries);
        EXPECT_EQ(hud(), QString()) << "the read HUD goes";
        // The last frame the band took is the read that the push sent.
        EXPECT_EQ(received().last(), kReadFrame);
        // The toast is expected only when the band holds no alarm at all.
        EXPECT_EQ(toasts().contains(QStringLiteral("没有设置闹钟")), c.toast);
        // There are always kRows rows; rows with no entry show the empty time and no day text.
        for (int r = 0; r < AlarmSettingViewController::kRows; ++r)
            EXPECT_EQ(rowTexts(page, r), c.rows.at(r)) << "row " << r;

        // Only a row with an alarm opens the editor.
        const int past = int(c.entries.size());
        // Tapping the first empty row must leave the list on top.
        if (past < AlarmSettingViewController::kRows) {
            tapRow(page->middleTableView(), past);
            EXPECT_EQ(top<AlarmSettingViewController>(), page) << "row past the list";
        }
        // The last filled row must open the editor. Its alarmIndex is the row, and its alarm
        // carries the index of the band entry.
        if (past > 0) {
            NewMyAlarmController *editor = openEditor(page, past - 1);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->alarmIndex(), past - 1);
            EXPECT_EQ(editor->currentAlarm().index, c.entries.last().index);
        }
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        // Removes this case's toasts so the next case's toast check sees only its own.
        clearToasts();
        // waitFor compares against a running count, so without this reset the next case's wait
        // would pass on this case's notification.
        posted.clear();
    }
}

TEST_F(AlarmPage, TheEditorsSwitchAndDayButtonsChangeTheEnabledByte)
{
    AlarmSettingViewController *page = openList(fiveAlarms());
    NewMyAlarmController *editor = openEditor(page, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->alarmSwitch()->isOn());
    EXPECT_EQ(editor->timePicker()->selectedHour(), 7);
    EXPECT_EQ(editor->timePicker()->selectedMinute(), 0);
    // 0x01 selects all seven days.
    for (int d = Sun; d <= Sat; ++d)
        EXPECT_TRUE(editor->dayButton(d)->isSelected()) << "every day of 0x01";

    // Traced from 0x01: tapping Monday sets bit 7 (0x81), tapping it again clears the bit, and
    // tapping Sunday sets bit 1 (0x03). Switching off gives 0x00 with no day selected and the day
    // row closed to touches. Switching back on gives 0x01, dropping the Sunday that was left out.
    const struct
    {
        const char *step;
        std::function<void()> tapIt;
        quint8 enabled;
        QList<bool> selected; // Sunday first
        bool daysTakeTouches;
    } steps[] = {
        {"一 leaves Monday out", [&] { tap(editor->dayButton(Mon)); }, 0x81, {1, 0, 1, 1, 1, 1, 1}, true},
        {"一 again", [&] { tap(editor->dayButton(Mon)); }, 0x01, {1, 1, 1, 1, 1, 1, 1}, true},
        {"日 leaves Sunday out", [&] { tap(editor->dayButton(Sun)); }, 0x03, {0, 1, 1, 1, 1, 1, 1}, true},
        {"switch off", [&] { tap(editor->alarmSwitch()); }, 0x00, {0, 0, 0, 0, 0, 0, 0}, false},
        {"switch on rings every day", [&] { tap(editor->alarmSwitch()); }, 0x01, {1, 1, 1, 1, 1, 1, 1}, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.tapIt();
        EXPECT_EQ(editor->currentAlarm().enabled, s.enabled);
        // Editor taps change only the editor's copy; the shared list keeps what the band sent.
        EXPECT_EQ(AlarmManager::sharedInstance().alarmArr().at(0).enabled, 0x01) << "the list keeps what the band holds";
        for (int d = Sun; d <= Sat; ++d)
            EXPECT_EQ(editor->dayButton(d)->isSelected(), s.selected.at(d)) << "day " << d;
        EXPECT_EQ(editor->butuomView()->isEnabled(), s.daysTakeTouches);
    }

    // Unsaved, the change stays in the editor: the list shows what the band holds.
    tap(editor->dayButton(Mon));
    back();
    EXPECT_EQ(rowTexts(page, 0), (QStringList{"闹钟一", "07:00", "每天"}));
    // The band still holds its original entry, because nothing was saved.
    EXPECT_EQ(bandAlarms().at(0), (Entry{0, 0x01, 7, 0}));
}

TEST_F(AlarmPage, ASaveWritesIndexMaskAndPickerTimeAndReadsTheListAgain)
{
    const struct
    {
        const char *name;
        int row;
        std::function<void(NewMyAlarmController *)> edit;
        Entry written;
        QStringList shown;
    } cases[] = {
        {"picker untouched", 1, [](NewMyAlarmController *) {}, {1, 0x00, 12, 30}, {"闹钟二", "12:30", "未打开"}},
        {"on, Sunday added, 06:05",
         2,
         [](NewMyAlarmController *e) {
             tap(e->dayButton(Sun)); // 0x07 -> 0x05: Sunday chosen
             e->timePicker()->selectRow(6, 0);
             e->timePicker()->selectRow(5, 1);
         },
         {2, 0x05, 6, 5},
         {"闹钟三", "06:05", "周日周一周二周三周四周五"}},
        {"switched on from off", 4, [](NewMyAlarmController *e) { tap(e->alarmSwitch()); }, {4, 0x01, 6, 45},
         {"闹钟五", "06:45", "每天"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmSettingViewController *page = openList(fiveAlarms());
        NewMyAlarmController *editor = openEditor(page, c.row);
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        // The read count is taken before the save, so the re-read that follows it is seen as one
        // more.
        const int reads = posted.value(NotificationNames::AlarmReadOk);
        // What the HUD shows once the editor has taken the confirmation: the
        // list page's re-read dismisses it soon after.
        QString confirmed;
        QObject afterEditor;
        // Records the HUD text only if the HUD is in Success mode when AlarmSetOk is posted;
        // otherwise it records empty.
        NotificationCenter::defaultCenter().addObserver(&afterEditor, NotificationNames::AlarmSetOk, [&](const Notification &) {
            confirmed = hudMode() == ProgressHUD::Success ? hud() : QString();
        });
        tap(editor->saveButton());
        // The saving HUD is up as soon as the tap returns.
        EXPECT_EQ(hud(), QStringLiteral("设置中\n 请将手环靠近手机"));
        ASSERT_TRUE(waitFor(NotificationNames::AlarmSetOk));
        EXPECT_EQ(confirmed, QStringLiteral("设置成功"));
        ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, reads + 1)) << "the list is read again";

        // The expected write has the prefix of the builder's alarm entry frame, then index,
        // enabled, hour and minute as two lowercase hex digits each. For example, {2, 0x05, 6, 5}
        // ends in 02050605.
        const QString entry = QStringLiteral("fe0100100fa50064001e0301%1%2%3%4")
                                  .arg(c.written.index, 2, 16, QLatin1Char('0'))
                                  .arg(c.written.enabled, 2, 16, QLatin1Char('0'))
                                  .arg(c.written.hour, 2, 16, QLatin1Char('0'))
                                  .arg(c.written.minute, 2, 16, QLatin1Char('0'));
        const QStringList frames = received();
        ASSERT_GE(frames.size(), 2);
        // The write must come just before the re-read, which is the last frame the band took.
        EXPECT_EQ(frames.at(frames.size() - 2), entry);
        EXPECT_EQ(frames.last(), kReadFrame);
        // The band stores the enabled byte exactly as it was written.
        EXPECT_EQ(bandAlarms().at(c.row), c.written) << "the band keeps the byte as written";
        EXPECT_EQ(top<NewMyAlarmController>(), editor) << "the editor stays";
        back();
        EXPECT_EQ(rowTexts(page, c.row), c.shown);
        // The link is still open after the save, unlike the single-alarm page, whose answer ends
        // it.
        EXPECT_TRUE(bandLinked()) << "the link stays open for the next edit";
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        posted.clear();
    }
    // The simulated band must have raised no complaint about any frame across all three cases.
    EXPECT_TRUE(complaints().isEmpty()) << complaints().join(' ').toStdString();
}

// After a save the list holds what the band read back, wherever the band
// put the alarm in its answer; a day tapped in the editor afterwards leaves
// it so until the next save.
TEST_F(AlarmPage, ADayTappedAfterASaveKeepsWhatTheBandReadBack)
{
    const struct
    {
        const char *name;
        bool reversed; // the band answers the read after the save in the other order
    } cases[] = {{"same order", false}, {"the band answers in another order", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmSettingViewController *page = openList(fiveAlarms());
        NewMyAlarmController *editor = openEditor(page, 0);
        ASSERT_NE(editor, nullptr);
        editor->timePicker()->selectRow(6, 0);
        editor->timePicker()->selectRow(5, 1);
        // The band's order is reversed after the editor opened but before the save. The read after
        // the save then returns the saved alarm, index 0, last.
        if (c.reversed) {
            QList<Entry> entries = fiveAlarms();
            std::reverse(entries.begin(), entries.end());
            rig->onBand([&](SimBand &band) { band.alarmTable().setEntries(entries); });
        }
        const int reads = posted.value(NotificationNames::AlarmReadOk);
        tap(editor->saveButton());
        ASSERT_TRUE(waitFor(NotificationNames::AlarmSetOk));
        ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk, reads + 1));
        TestEnvironment::processEvents();

        // A day tapped after the save must not disturb the list that the re-read filled.
        tap(editor->dayButton(Mon));
        QList<Alarm> expected;
        for (const Entry &e : bandAlarms())
            expected << Alarm{e.index, e.enabled, e.hour, e.minute};
        // The saved alarm is at the front, or at the back when the band answered in reverse.
        const qsizetype position = c.reversed ? expected.size() - 1 : 0;
        ASSERT_EQ(expected.at(position), (Alarm{0, 0x01, 6, 5})) << "the band holds the saved alarm";
        EXPECT_EQ(AlarmManager::sharedInstance().alarmArr(), expected);
        back();
        // The list rows follow the band's order, not the alarm index, so the saved time shows at
        // that position.
        EXPECT_EQ(row(page, int(position))->timeLabel()->text(), QStringLiteral("06:05"));
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        posted.clear();
    }
}

TEST_F(AlarmPage, BackDropsTheLinkAndLandsOnTheRootPage)
{
    // The reminder page sits under the list, so landing on root shows that back pops both pages.
    push(new RemainderViewController);
    auto *page = new AlarmSettingViewController;
    push(page);
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    ASSERT_TRUE(bandLinked());
    const QList<BarButtonItem> left = page->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().title, QStringLiteral(" 返回 "));
    // Runs the bar item's action directly, as a tap on it would.
    left.first().action();
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->topViewController(), root) << "past the reminder page";
    EXPECT_TRUE(waitUntilUnlinked());
}

TEST_F(AlarmPage, BluetoothBackOnMakesTheListReadAgain)
{
    // With the band not advertising, the push cannot connect at once, so the read is left pending.
    rig->onBand([](SimBand &band) { band.setAdvertising(false); });
    push(new AlarmSettingViewController);
    rig->setPoweredOn(false);
    // Power off must drop the central's manager before power comes back.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return BleCentral::sharedInstanse().centralManager() == nullptr; }, kWaitMs));
    EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机")) << "the read waits its time";
    rig->onBand([](SimBand &band) { band.setAdvertising(true); });
    rig->setPoweredOn(true);
    // The central is rebuilt on a start; its BlePoweredOn makes the page scan.
    BleCentral::sharedInstanse().startScan();
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    EXPECT_EQ(received().last(), kReadFrame);
}

// A save the band never confirms (the link went, as it goes after carrying
// a firmware image, or the band fell silent) ends with its time-out, and the
// list shows only what the band holds.
TEST_F(AlarmPage, ASaveTheBandNeverConfirmsTimesOutAndTheListKeepsTheBandsAlarm)
{
    const struct
    {
        const char *name;
        bool linkGone;
    } cases[] = {{"the link went", true}, {"the band fell silent", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Timers run on this manual clock for the case. The save time-out is checked one
        // millisecond before it and exactly at it.
        ManualTime time;
        // Undoes the silence a previous case may have set, so the list can still be read.
        rig->onBand([](SimBand &band) { band.config().silent = false; });
        AlarmSettingViewController *page = openList(fiveAlarms());
        NewMyAlarmController *editor = openEditor(page, 0);
        ASSERT_NE(editor, nullptr);
        if (c.linkGone) {
            BleCentral &central = BleCentral::sharedInstanse();
            // Drops the link from the phone's side before the save is tapped.
            central.disconnectToPeripheral(central.connectedDevice());
            ASSERT_TRUE(waitUntilUnlinked());
        } else {
            rig->onBand([](SimBand &band) { band.config().silent = true; });
        }
        tap(editor->dayButton(Mon));
        tap(editor->saveButton());
        EXPECT_EQ(hud(), QStringLiteral("设置中\n 请将手环靠近手机"));
        TestEnvironment::processEvents();
        time.advance(NewMyAlarmController::kSaveTimeoutMs - 1);
        EXPECT_EQ(hud(), QStringLiteral("设置中\n 请将手环靠近手机"));
        time.advance(1);
        EXPECT_EQ(hud(), QStringLiteral("设置超时"));
        EXPECT_EQ(hudMode(), ProgressHUD::Error);
        // The band never took the change, so it keeps its original entry.
        EXPECT_EQ(bandAlarms().at(0), (Entry{0, 0x01, 7, 0}));
        back();
        EXPECT_EQ(rowTexts(page, 0), (QStringList{"闹钟一", "07:00", "每天"})) << "no weekday the band never took";
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        posted.clear();
        // A new central for the next case, since this one lost its link or its answer.
        freshCentral();
    }
}

// The single alarm of the preferences: nothing opens the page, so it is
// pushed here directly.
TEST_F(AlarmPage, TheSingleAlarmPageSendsItsSwitchAndTime)
{
    const struct
    {
        const char *name;
        bool on;
        const char *frame;
    } cases[] = {
        {"on at 6:30", true, "fe01000e0fa50064001e0101061e"},
        {"off", false, "fe01000c0fa50064001e0100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The switch shows the opposite of the stored AlarmDefault, so each case's tap switches it
        // to c.on, and AlarmDefault 1 then means on.
        defaults().setInteger(c.on ? 0 : 1, PreferenceKeys::AlarmDefault);
        defaults().setObject(QStringLiteral("7"), PreferenceKeys::AlarmHour);
        defaults().setObject(QStringLiteral("45"), PreferenceKeys::AlarmMinite);
        auto *page = new MyAlarmViewController;
        push(page);
        EXPECT_EQ(page->timePicker()->selectedHour(), 7);
        EXPECT_EQ(page->timePicker()->selectedMinute(), 45);
        // Before the tap the switch is the opposite of the case's state.
        EXPECT_EQ(page->alarmSwitch()->isOn(), !c.on);
        tap(page->alarmSwitch());
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::AlarmDefault), c.on ? 1 : 0);
        page->timePicker()->selectRow(6, 0);
        page->timePicker()->selectRow(30, 1);
        tap(page->saveButton());
        EXPECT_EQ(hud(), QStringLiteral("设置中"));
        ASSERT_TRUE(waitFor(NotificationNames::SingleAlarmSetOk));
        TestEnvironment::processEvents();
        EXPECT_EQ(hud(), QStringLiteral("设置成功"));
        EXPECT_EQ(nav->topViewController(), root) << "the page closes";
        // The on case sends the alarm frame with hour 06 and minute 1E; the off case sends the
        // shorter off frame.
        EXPECT_TRUE(received().contains(QString::fromLatin1(c.frame))) << received().join(' ').toStdString();
        // The picker time is stored only when the alarm is on; the off case keeps 7:45.
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::AlarmHour), c.on ? "6" : "7");
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::AlarmMinite), c.on ? "30" : "45");
        // The band's answer ends the link, so a new central is made for the next case.
        EXPECT_TRUE(waitUntilUnlinked()) << "the answer ends the link";
        freshCentral();
        posted.clear();
    }
}

TEST_F(AlarmPage, TheSingleAlarmPageTimesOutWithoutAFrame)
{
    ManualTime time;
    rig->onBand([](SimBand &band) { band.config().silent = true; });
    auto *page = new MyAlarmViewController;
    push(page);
    tap(page->saveButton());
    ASSERT_NE(page->alarmTimer(), nullptr);
    // One millisecond before kTimeoutMs the HUD still shows the saving text; at kTimeoutMs it
    // turns to an error, and the page stays open.
    time.advance(MyAlarmViewController::kTimeoutMs - 1);
    EXPECT_EQ(hud(), QStringLiteral("设置中"));
    time.advance(1);
    EXPECT_EQ(hud(), QStringLiteral("设置超时"));
    EXPECT_EQ(hudMode(), ProgressHUD::Error);
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(AlarmPage, AReadTheBandNeverAnswersEndsWithItsTimeOut)
{
    ManualTime time;
    rig->onBand([](SimBand &band) { band.config().silent = true; });
    auto *page = new AlarmSettingViewController;
    push(page);
    // Time is advanced only once the band is linked; the silent band never answers the read.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bandLinked(); }, kWaitMs));
    time.advance(AlarmSettingViewController::kReadTimeoutMs - 1);
    EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机"));
    time.advance(1);
    EXPECT_EQ(hud(), QStringLiteral("读取超时\n请将手环靠近手机后重试"));
    EXPECT_EQ(hudMode(), ProgressHUD::Error);
    // The timer is stopped after its time-out, the link is given up, and the first row still shows
    // the empty time.
    EXPECT_FALSE(page->readTimer()->isActive());
    EXPECT_TRUE(waitUntilUnlinked()) << "the read gives the link up";
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(row(page, 0)->timeLabel()->text(), QStringLiteral("--:--"));
}

// A sync of Home holds the link when the list opens: the page waits its turn
// under its read HUD (no refusal, no rows as if read), reads once the sync is
// over, and a page left meanwhile gives its wait up.
TEST_F(AlarmPage, TheListOpenedDuringASyncWaitsForItsEndAndThenReadsTheBand)
{
    BleCentral &central = BleCentral::sharedInstanse();
    rig->onBand([](SimBand &band) {
        band.alarmTable().setEntries(fiveAlarms());
        band.setAdvertising(false); // the sync waits for the band, holding the link
    });
    QObject home;
    // The sync holds the link before any list page opens.
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);

    // Tracked through QPointer, so the test can see the left page deleted.
    QPointer<AlarmSettingViewController> left = new AlarmSettingViewController;
    push(left);
    EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机"));
    back();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return left.isNull(); }));

    auto *page = new AlarmSettingViewController;
    push(page);
    EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机")) << "waiting, not refused";
    EXPECT_EQ(hudMode(), ProgressHUD::Activity);
    EXPECT_EQ(central.connectReasonOwner(), &home) << "the sync keeps the link";
    // The first row stays empty while the page waits, showing nothing as if it had been read.
    EXPECT_EQ(rowTexts(page, 0), (QStringList{"闹钟一", "--:--", ""})) << "no alarm shown before one was read";

    // The sync ends as Home's wait ends it; the band comes in reach.
    central.setSyncFinished(true);
    rig->onBand([](SimBand &band) { band.setAdvertising(true); });
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    TestEnvironment::processEvents();
    EXPECT_EQ(hud(), QString());
    // After the read, the list page owns the link.
    EXPECT_EQ(central.connectReasonOwner(), page);
    // Exactly one read frame: the page left earlier sent nothing.
    EXPECT_EQ(received().count(kReadFrame), 1) << "one read: the page left asked nothing";
    EXPECT_EQ(rowTexts(page, 0), (QStringList{"闹钟一", "07:00", "每天"}));
    EXPECT_EQ(rowTexts(page, 4), (QStringList{"闹钟五", "06:45", "未打开"}));
}

// Refused only by a card operation, or by a sync that outlasts the wait.
TEST_F(AlarmPage, TheListIsRefusedByACardOperationOrASyncThatOutlastsTheWait)
{
    ManualTime time;
    BleCentral &central = BleCentral::sharedInstanse();
    rig->onBand([](SimBand &band) { band.setAdvertising(false); });
    // The card case is refused at once (wait 0). The sync case is refused only once kWaitLimitMs
    // has passed.
    const struct
    {
        const char *name;
        int reason;
        BleCentral::Task task;
        int waitMs;
    } cases[] = {
        {"card operation", ConnectReasonTransitCard, BleCentral::Task::Card, 0},
        {"endless sync", ConnectReasonSync, BleCentral::Task::Sync, BleCentral::kWaitLimitMs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        // A card claim is marked by setCardTaskRunning rather than by the task passed here.
        ASSERT_EQ(central.takeLink(c.reason, &owner, c.task == BleCentral::Task::Sync ? c.task : BleCentral::Task::None),
                  BleCentral::Claim::Taken);
        if (c.task == BleCentral::Task::Card)
            central.setCardTaskRunning(true);
        auto *page = new AlarmSettingViewController;
        push(page);
        time.advance(c.waitMs);
        EXPECT_EQ(hud(), BleCentral::kBusyText);
        EXPECT_EQ(hudMode(), ProgressHUD::Error);
        EXPECT_EQ(central.connectReasonOwner(), &owner);
        // A refused page has no read timer running, and no row claims an alarm.
        EXPECT_FALSE(page->readTimer()->isActive());
        for (int r = 0; r < AlarmSettingViewController::kRows; ++r)
            EXPECT_EQ(row(page, r)->dayLabel()->text(), QString()) << "row " << r << " claims no alarm of the band";
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        // Clears both busy states, so the next case's claim starts from an idle central.
        central.setCardTaskRunning(false);
        central.setSyncFinished(true);
    }
}

// The sync runs for real on the band when the list opens: the read goes out
// once the sync has ended and its link has closed, on a link of its own.
TEST_F(AlarmPage, TheListOpenedDuringARealSyncReadsOnceItsLinkHasClosed)
{
    BleCentral &central = BleCentral::sharedInstanse();
    rig->onBand([](SimBand &band) { band.alarmTable().setEntries(fiveAlarms()); });
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    auto *page = new AlarmSettingViewController;
    push(page);
    // The sync is still the busy task when the list is pushed.
    EXPECT_EQ(central.busyTask(), BleCentral::Task::Sync);
    EXPECT_EQ(hud(), QStringLiteral("正在读取信息\n请将手环靠近手机"));
    ASSERT_TRUE(waitFor(NotificationNames::AlarmReadOk));
    EXPECT_TRUE(central.syncFinished()) << "the sync ended first";
    // A CardDisconnect count of at least one is taken as the sync's link having closed before the
    // read.
    EXPECT_GE(posted.value(NotificationNames::CardDisconnect), 1) << "and its link closed";
    TestEnvironment::processEvents();
    EXPECT_EQ(rowTexts(page, 0), (QStringList{"闹钟一", "07:00", "每天"}));
}

// Left while it still waits behind a real sync, the list gives up its wait
// and leaves the sync's link alone: the sync carries every record the band
// holds, and no read goes out after it.
TEST_F(AlarmPage, BackWhileTheListWaitsBehindASyncLeavesTheSyncItsLink)
{
    BleCentral &central = BleCentral::sharedInstanse();
    rig->onBand([](SimBand &band) {
        // A 150 ms delay per packet keeps the sync running long enough for the back tap to land
        // mid-sync.
        band.config().packetDelayMs = 150;
        // Several packets at any time of day: three whole days besides today's start.
        band.config().days = 4;
    });
    QObject home;
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Taken);
    auto *page = new AlarmSettingViewController;
    push(page);
    ASSERT_TRUE(central.isWaiting(page));
    // Waits until the band has acknowledged a record, so the sync is under way when the page is
    // left.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return rig->fromBand<int>([](SimBand &b) { return b.acknowledgedRecords(); }) > 0; }, kWaitMs))
        << "the sync runs";

    page->navigationItem()->leftBarButtonItems().first().action();
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(central.isWaiting(page)) << "its wait is given up";
    EXPECT_TRUE(bandLinked()) << "the sync's link stays";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.syncFinished(); }, kWaitMs));
    const int held = rig->fromBand<int>([](SimBand &b) { return int(b.heldRecords().size()); });
    // More than two packets' worth of records, using the default config's recordsPerPacket.
    EXPECT_GT(held, 2 * SimBand::Config().recordsPerPacket) << "a sync of several packets";
    EXPECT_EQ(rig->fromBand<int>([](SimBand &b) { return b.acknowledgedRecords(); }), held) << "every record synced";
    EXPECT_TRUE(waitUntilUnlinked()) << "the sync closes its own link";
    // No read was sent at any time, because the page gave up its wait.
    EXPECT_EQ(received().count(kReadFrame), 0);
}

// The read's time-out gives up only the page's own link: a sync that asked
// while the band kept silent (the read not yet sent) waited behind the read
// and takes the link on as it is; it stays the sync's.
TEST_F(AlarmPage, AReadTimingOutAfterASyncTookTheLinkLeavesTheSyncItsLink)
{
    ManualTime time;
    BleCentral &central = BleCentral::sharedInstanse();
    rig->onBand([](SimBand &band) { band.config().silent = true; });
    auto *page = new AlarmSettingViewController;
    push(page);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bandLinked(); }, kWaitMs));
    QObject home;
    // The band keeps the sync waiting past the read's time.
    central.bleCommunicator()->stepSync().setSilenceTimeoutMs(2 * AlarmSettingViewController::kReadTimeoutMs);
    // The page holds the link, so the sync's claim waits.
    ASSERT_EQ(central.takeLink(ConnectReasonSync, &home, BleCentral::Task::Sync), BleCentral::Claim::Waiting);
    // Advances exactly to the read's time-out.
    time.advance(AlarmSettingViewController::kReadTimeoutMs);
    EXPECT_EQ(hud(), QStringLiteral("读取超时\n请将手环靠近手机后重试"));
    TestEnvironment::processEvents();
    EXPECT_TRUE(bandLinked());
    // After the time-out the link belongs to the sync, and the device stays connected.
    EXPECT_EQ(central.connectReasonOwner(), &home);
    EXPECT_FALSE(central.connectedDevice().isEmpty());
    EXPECT_EQ(central.busyTask(), BleCentral::Task::Sync);
}
