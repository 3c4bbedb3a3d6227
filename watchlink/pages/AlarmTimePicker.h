#pragma once

#include "platform/ui/PickerView.h"

#include <QStringList>

// The alarm pages' time picker: hours "0" to "23" in the first column and
// minutes "0" to "59" in the second. It is its own data source and delegate;
// the pages read it only when saving.
class AlarmTimePicker : public PickerView, private PickerView::DataSource, private PickerView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kHours = 24;
    static constexpr int kMinutes = 60;

    AlarmTimePicker(const QRect &frame, QWidget *parent);

    const QStringList &hourArr() const { return m_hourArr; }
    const QStringList &minitueArr() const { return m_minitueArr; }
    // Turns the columns to an hour and a minute; out of range turns to 0.
    void showTime(int hour, int minute);
    // The integer values of the selected titles.
    int selectedHour() const;
    int selectedMinute() const;

private:
    int numberOfComponents(PickerView *) override { return 2; }
    int numberOfRows(PickerView *, int component) override;
    QString titleForRow(PickerView *, int row, int component) override;

    QStringList m_hourArr;
    QStringList m_minitueArr;
};
