/*
 * Builds a fixed row layout once in the constructor and fills it from one relative's JSON record
 * in configureCellWithDic. The constructor sets placeholder texts, and each configure call
 * replaces them. The care caption is never rewritten, so every row shows the same fixed text. The
 * sleep value and its caption are made hidden, so only the step column is visible.
 */
#include "circle/pages/MyFriendsListCell.h"

#include "circle/PersonInfoData.h"
#include "circle/RelationService.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/PeopleViews.h"
#include "circle/RelativeTimeText.h"
#include "platform/ui/Screen.h"

#include <QLabel>

// Each position comes from the line height of a 17-pt font. If that line were 20, the care caption
// would start at 35, the step value at 69 and its caption at 93, ending at 113, inside the 150-pt
// row.
MyFriendsListCell::MyFriendsListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyleNone);
    QWidget *content = contentView();
    const int width = Screen::width();
    const int line = PeopleViews::lineHeight(17);
    m_headerImageView = CircleCellViews::avatar(content, QRect(20, 10, 40, 40));
    const int nameLeft = 80;
    m_nameLabel = PeopleViews::label(content, QRect(nameLeft, 10, 150, line), 17);
    // The right edge sits 20 pt from the screen edge; on a 375-wide screen the label spans 205 to
    // 355.
    m_timeLabel = PeopleViews::label(content, QRect(width - 20 - 150, 10, 150, line), 17, Qt::gray,
                                     QStringLiteral("2000-00-00-00:00"));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int careTop = 10 + line + 5;
    m_careLbel = PeopleViews::label(content, QRect(nameLeft, careTop, 150, line), 15, Qt::gray,
                                    QStringLiteral("你还没有关爱过Ta"));
    // The step count and its caption sit under the name, inside the 150-pt row.
    const int stepTop = careTop + line + 14;
    // The step column fills the left half of the row; the hidden sleep column takes the right
    // half.
    m_stepLabel = PeopleViews::label(content, QRect(0, stepTop, width / 2, line), 15, Qt::gray, QStringLiteral("00步"));
    m_stepLabel->setAlignment(Qt::AlignCenter);
    QLabel *stepCaption = PeopleViews::label(content, QRect(0, stepTop + line + 4, width / 2, line), 15, Qt::gray,
                                             QStringLiteral("今日步数"));
    stepCaption->setAlignment(Qt::AlignCenter);
    m_sleepLabel = PeopleViews::label(content, QRect(width / 2, stepTop, width / 2, line), 15, Qt::gray,
                                      QStringLiteral("00小时"));
    m_sleepLabel->setAlignment(Qt::AlignCenter);
    m_sleepLabel->hide();
    QLabel *sleepCaption = PeopleViews::label(content, QRect(width / 2, stepTop + line + 4, width / 2, line), 15,
                                              Qt::gray, QStringLiteral("昨晚睡眠"));
    sleepCaption->hide();
}

// Every label except the care caption is overwritten, so a reused cell keeps nothing from the
// record it showed before. Both IDs are stored for callers that read them back from the cell.
void MyFriendsListCell::configureCellWithDic(const QJsonObject &record)
{
    m_userID = RelationService::integer(record.value(QStringLiteral("UserId")));
    m_relativeId = RelationService::integer(record.value(QStringLiteral("RelativeId")));
    PeopleViews::loadAvatar(m_headerImageView, record.value(QStringLiteral("headImgUrl")).toString());
    m_nameLabel->setText(PersonInfoData::text(record.value(QStringLiteral("Nickname")).toVariant()));
    // The unit is appended after the conversion, so the step label always ends with "步".
    m_stepLabel->setText(PersonInfoData::text(record.value(QStringLiteral("TodaySteps")).toVariant()) + QStringLiteral("步"));
    m_sleepLabel->setText(PersonInfoData::text(record.value(QStringLiteral("SleepTime")).toVariant())
                          + QStringLiteral("小时"));
    // UpdateTime goes through the same integer conversion as the IDs before it becomes relative
    // time text.
    m_timeLabel->setText(RelativeTimeText::text(RelationService::integer(record.value(QStringLiteral("UpdateTime")))));
}
