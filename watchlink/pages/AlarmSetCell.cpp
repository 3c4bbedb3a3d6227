/*
 * Lays out one alarm-list row from three labels in the cell's content view and fills them from an
 * Alarm. Positions come from the font line heights: the title is centred in the 80-point row, the
 * time sits to its right with matching bottom edges, and the days run under the time to the
 * screen's right edge.
 */
#include "watchlink/pages/AlarmSetCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/Frame.h"
#include "watchlink/AlarmRowText.h"

#include <QLabel>

namespace {

constexpr int kSmallFont = 15;
constexpr int kTimeFont = 30;
constexpr int kTitleLeft = 20;
constexpr int kTitleWidth = 50;
constexpr int kTimeGap = 15;
constexpr int kTimeWidth = 150;
constexpr int kDayGap = 5;

QFont systemFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

int lineHeight(int size)
{
    // The height of one line at that pixel size, used to size each label.
    return QFontMetrics(systemFont(size)).height();
}

QLabel *makeLabel(QWidget *parent, int fontSize, const QString &name)
{
    auto *label = new Label(parent);
    label->setObjectName(name);
    label->setFont(systemFont(fontSize));
    return label;
}

} // namespace

AlarmSetCell::AlarmSetCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    initSubViews();
}

void AlarmSetCell::initSubViews()
{
    const int small = lineHeight(kSmallFont);
    const int large = lineHeight(kTimeFont);
    m_upDownLabel = makeLabel(contentView(), kSmallFont, QStringLiteral("upDownLabel"));
    // With an 18-pixel line the title sits at y = (80 - 18) / 2 = 31.
    m_upDownLabel->setGeometry(kTitleLeft, (kRowHeight - small) / 2, kTitleWidth, small);

    // The time stands on the title's baseline row, the days under it.
    m_timeLabel = makeLabel(contentView(), kTimeFont, QStringLiteral("timeLabel"));
    m_timeLabel->setGeometry(int(Frame::right(m_upDownLabel)) + kTimeGap, int(Frame::buttom(m_upDownLabel)) - large,
                             kTimeWidth, large);
    m_timeLabel->setText(AlarmRowText::NoTime);

    m_dayLabel = makeLabel(contentView(), kSmallFont, QStringLiteral("dayLabel"));
    const int left = int(Frame::left(m_timeLabel));
    m_dayLabel->setGeometry(left, int(Frame::buttom(m_timeLabel)) + kDayGap, Screen::width() - left, small);
    m_dayLabel->setText(AlarmRowText::Off);
    m_dayLabel->setStyleSheet(QStringLiteral("color: #8e8e93;"));
}

void AlarmSetCell::configureCellWithAlarm(const Alarm &alarm)
{
    m_dayLabel->setText(AlarmRowText::dayText(alarm.enabled));
    const QString time = AlarmRowText::timeText(alarm.hour, alarm.minute);
    // A time that comes back as the placeholder is not written, so the label keeps its current
    // text.
    if (time != AlarmRowText::NoTime)
        m_timeLabel->setText(time);
}
