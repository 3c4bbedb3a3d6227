#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "watchlink/Alarm.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmTimePicker.h"

#include <QList>
#include <QPointer>

class Timer;

// The alarm editor: the alarm's switch, its time on a picker and seven day
// buttons ("日" to "六"). Switch and day changes stay in the editor's copy:
// the list shows only what the band holds. "save" writes the alarm (its
// index and enabled byte, the picker's time) on the link the list page
// opened; when the wearable confirms, the list is read again, and without
// a confirmation within kSaveTimeoutMs the HUD says "设置超时".
class NewMyAlarmController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kDayButtonTagBase = 100;
    static constexpr int kSaveTimeoutMs = 15000;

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
    // Active while a save waits for the band's confirmation.
    Timer *saveTimer() const { return m_saveTimer; }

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
    void saveTimedOut();

    qint64 m_alarmIndex = 0;
    Alarm m_currentAlarm;
    bool m_hasAlarm = false;
    QPointer<AlarmTimePicker> m_timePicker;
    QPointer<QWidget> m_butuomView;
    QPointer<Switch> m_switch;
    QList<Button *> m_dayButtons;
    QPointer<AlarmSaveButton> m_save;
    Timer *m_saveTimer;
};
