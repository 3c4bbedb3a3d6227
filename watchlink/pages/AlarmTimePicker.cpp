/*
 * A self-serving two-column hour and minute picker: titles are built once in the constructor, and
 * showTime and the selected getters map rows to numbers.
 */
#include "watchlink/pages/AlarmTimePicker.h"

namespace {

// Each title is its own row as text, e.g. count 3 gives "0", "1", "2".
QStringList numbers(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(i);
    return texts;
}

} // namespace

AlarmTimePicker::AlarmTimePicker(const QRect &frame, QWidget *parent)
    : PickerView(frame, parent)
    , m_hourArr(numbers(kHours))
    , m_minitueArr(numbers(kMinutes))
{
    setObjectName(QStringLiteral("timePicker"));
    setDataSource(this);
    setDelegate(this);
}

void AlarmTimePicker::showTime(int hour, int minute)
{
    // No animation; an hour of 24 or -1 lands on row 0.
    selectRow(hour >= 0 && hour < kHours ? hour : 0, 0, false);
    selectRow(minute >= 0 && minute < kMinutes ? minute : 0, 1, false);
}

int AlarmTimePicker::selectedHour() const
{
    // An invalid row gives an empty title, which converts to 0.
    return m_hourArr.value(selectedRowInComponent(0)).toInt();
}

int AlarmTimePicker::selectedMinute() const
{
    return m_minitueArr.value(selectedRowInComponent(1)).toInt();
}

int AlarmTimePicker::numberOfRows(PickerView *, int component)
{
    return component == 0 ? kHours : kMinutes;
}

QString AlarmTimePicker::titleForRow(PickerView *, int row, int component)
{
    return component == 0 ? m_hourArr.value(row) : m_minitueArr.value(row);
}
