#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "watchlink/Alarm.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmTimePicker.h"

#include <QList>
#include <QPointer>

// The alarm editor: the alarm's switch, its time on a picker and seven day
// buttons ("日" to "六"). Switch and day changes go straight into the alarm
// list's entry, so the list shows them at once, saved or not; "save" writes
// the alarm (its index and enabled byte, the picker's time) on the link the
// list page opened, and when the wearable confirms, reads the list again.
class NewMyAlarmController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kDayButtonTagBase = 100;

    explicit NewMyAlarmController(QWidget *parent = nullptr);
    ~NewMyAlarmController() override;

    qint64 alarmIndex() const { return m_alarmIndex; }
    void setAlarmIndex(qint64 index) { m_alarmIndex = index; }
    // The edited alarm; index 0, off, 00:00 when the list has none at alarmIndex.
    Alarm currentAlarm() const { return m_currentAlarm; }
    bool hasAlarm() const { return m_hasAlarm; }

    AlarmTimePicker *timePicker() const { return m_timePicker; }
    QWidget *butuomView() const { return m_butuomView; }
    Switch *alarmSwitch() const { return m_switch; }
    // The day button of tag 100 + i ("日" is 0, "一" 1, ... "六" 6).
    Button *dayButton(int i) const { return m_dayButtons.value(i); }
    AlarmSaveButton *saveButton() const { return m_save; }

protected:
    void viewDidLoad() override;

private:
    void customNavigation();
    void initSubViews();
    void addDayButtons();
    void handleWeekButton(Button *button);
    void alarmSwitchAction();
    void handleAlarmNavigaionSave();
    void handleAlarmSetOK();
    void storeChange();

    qint64 m_alarmIndex = 0;
    Alarm m_currentAlarm;
    bool m_hasAlarm = false;
    QPointer<AlarmTimePicker> m_timePicker;
    QPointer<QWidget> m_butuomView;
    QPointer<Switch> m_switch;
    QList<Button *> m_dayButtons;
    QPointer<AlarmSaveButton> m_save;
};
