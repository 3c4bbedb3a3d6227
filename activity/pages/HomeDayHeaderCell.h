#pragma once

#include "activity/DayStepSummary.h"
#include "platform/ui/TableViewCell.h"

#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class URLImageView;

// The head row of a Home day page: the day's total steps in five large
// digits, columns of figures with an icon, a caption and a unit under them,
// and the arrows that tell whether an earlier or a later day page exists.
// The two kinds of head row differ in the size of their digits and in their
// columns.
class HomeDayHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    // The digit labels carry the tags 100 to 104, highest digit first.
    static constexpr int kFirstDigitTag = 100;
    // The height the Home page gives the row.
    static constexpr int kRowHeight = 250;

    // A digit label by its tag; null for any other tag.
    QLabel *viewWithTag(int tag) const;
    QLabel *distanceLabel() const { return m_values.at(0); }
    QLabel *calorieLabel() const { return m_values.at(1); }
    QLabel *averageStepLabel() const { return m_values.at(2); }
    // Declared for opening the day chart; no head row offers it, so always null.
    QPushButton *dataBtn() const { return nullptr; }
    URLImageView *rightChangeView() const { return m_rightChangeView; }
    URLImageView *leftChangeView() const { return m_leftChangeView; }

    // Fills the digits, the distance and the calories; the average and the
    // arrows are the page's.
    void configCellWithDictionary(const DayStepSummary &day);
    // Shows the average of the days before unless it is 0; a dash while it
    // is unknown.
    void setAverageSteps(std::optional<qint64> averageSteps);

protected:
    struct Digits
    {
        int width;
        int height;
        int pitch;
        int fontSize;
    };
    struct Column
    {
        QString icon;
        const char *captionKey;
        QString unit;
    };

    HomeDayHeaderCell(const Digits &digits, const QList<Column> &columns, QWidget *parent);

    QLabel *valueLabel(int column) const { return m_values.at(column); }
    QLabel *unitLabel(int column) const { return m_units.at(column); }

private:
    void buildDigits(const Digits &digits);
    void buildColumns(const QList<Column> &columns, int top);

    Digits m_digitSize;
    QList<QLabel *> m_digits;
    QList<QLabel *> m_values;
    QList<QLabel *> m_units;
    URLImageView *m_leftChangeView = nullptr;
    URLImageView *m_rightChangeView = nullptr;
};
