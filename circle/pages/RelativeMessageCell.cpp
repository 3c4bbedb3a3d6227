/*
 * Builds the shared layout of a relative-message row at fixed frames and fills it from one message
 * record. The avatar sits on the left, the name and the fixed caption are stacked beside it, and
 * the time is right-aligned near the row's right edge. Each caller passes its caption and name
 * colour. configureCellWithDic stores the user id that the row's buttons act for.
 */
#include "circle/pages/RelativeMessageCell.h"

#include "circle/PersonInfoData.h"
#include "circle/RelationService.h"
#include "circle/RelativeTimeText.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"

#include <QLabel>

RelativeMessageCell::RelativeMessageCell(const QString &reuseIdentifier, const QString &caption,
                                         const QColor &nameColour, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyleNone);
    const int line = PeopleViews::lineHeight(17);
    m_headerImageView = CircleCellViews::avatar(contentView(), QRect(20, 10, 40, 40));
    m_nameLabel = PeopleViews::label(contentView(), QRect(80, 10, 150, line), 17, nameColour);
    // The box is 150 wide and ends 20 from the screen's edge. On a 375-wide screen it spans x 205
    // to 355.
    m_timeLabel = PeopleViews::label(contentView(), QRect(Screen::width() - 20 - 150, 10, 150, line), 17, Qt::gray,
                                     QStringLiteral("2000-00-00-00:00"));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption's top is one name line plus 5 below the name's top.
    m_careLbel = PeopleViews::label(contentView(), QRect(80, 10 + line + 5, 150, line), 15, Qt::gray, caption);
}

void RelativeMessageCell::configureCellWithDic(const QJsonObject &record)
{
    // Stored for the row's buttons, which read it through userID() when tapped.
    m_userID = RelationService::integer(record.value(QStringLiteral("UserId")));
    PeopleViews::loadAvatar(m_headerImageView, record.value(QStringLiteral("headImgUrl")).toString());
    m_nameLabel->setText(PersonInfoData::text(record.value(QStringLiteral("Nickname")).toVariant()));
    m_timeLabel->setText(RelativeTimeText::text(RelationService::integer(record.value(QStringLiteral("UpdateTime")))));
}
