#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "watchlink/pages/AlarmSaveButton.h"
#include "watchlink/pages/AlarmTimePicker.h"

#include <QPointer>

// The single alarm kept in the preferences (alarmDefault, alarmHour,
// alarmMinite): a time picker and a switch. "save" stores the time and sends
// the single-alarm command (on with its time, or off) on a new link; the
// wearable's answer ends the link and closes the page. Without any frame from
// the wearable within 15 s the HUD shows "设置超时". No page opens it today.
class MyAlarmViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;

    explicit MyAlarmViewController(QWidget *parent = nullptr);
    ~MyAlarmViewController() override;

    AlarmTimePicker *timePicker() const { return m_timePicker; }
    Switch *alarmSwitch() const { return m_switch; }
    AlarmSaveButton *saveButton() const { return m_save; }
    // The 15-second wait after a save; null before the first save.
    Timer *alarmTimer() const { return m_alarmTimer; }

protected:
    void viewDidLoad() override;

private:
    void customNavigation();
    void initSubViews();
    void alarmSwitchAction(bool on);
    void handleNavigaionSave();
    void alarmTimerHander();
    void handlealarmSetOK();
    void bleDataTransmitting();
    void handleBlePoweredOn();

    QPointer<AlarmTimePicker> m_timePicker;
    QPointer<Switch> m_switch;
    QPointer<AlarmSaveButton> m_save;
    QPointer<Timer> m_alarmTimer;
};
