#pragma once

#include "platform/ui/TableViewCell.h"
#include "watchlink/Alarm.h"

#include <QLabel>
#include <QPointer>

// One row of the alarm list, 80 points high: the row title ("闹钟一"), the
// alarm's time in large type beside it, and its repeat days under the time.
// Until an alarm is given it shows "--:--" and "未打开".
class AlarmSetCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;

    explicit AlarmSetCell(QWidget *parent = nullptr);

    QLabel *upDownLabel() const { return m_upDownLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *dayLabel() const { return m_dayLabel; }

    void configureCellWithAlarm(const Alarm &alarm);

private:
    void initSubViews();

    QPointer<QLabel> m_upDownLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_dayLabel;
};
