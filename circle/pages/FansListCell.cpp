/*
 * Builds one follow-list row with the avatar on the left and the name and signature lines to its
 * right. The lines' top comes from linesTop, using the line height of a 17-point label.
 * configureCellWithDic fills the id, avatar and both texts from one record; a missing text key
 * shows as empty.
 */
#include "circle/pages/FansListCell.h"

#include "circle/RelationService.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

#include <algorithm>

FansListCell::FansListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    const int line = PeopleViews::lineHeight(17);
    m_headerImageView = CircleCellViews::avatar(contentView(), QRect(20, 10, 40, 40));
    // A 20 margin, the 40-wide avatar and a 20 gap put the text at x = 80.
    const int nameLeft = 20 + 40 + 20;
    const int top = linesTop(line);
    m_nameLabel = PeopleViews::label(contentView(), QRect(nameLeft, top, 150, line), 17);
    m_signTextLabel = PeopleViews::label(contentView(), QRect(nameLeft, top + line + kLineGap, Screen::width() - nameLeft - 20, line), 15);
}

int FansListCell::linesTop(int line)
{
    // Fonts taller than the phone's move both lines up together, so the
    // second still ends inside the row.
    const int overflow = kLinesTop + 2 * line + kLineGap - kHeight;
    return std::max(0, kLinesTop - std::max(0, overflow));
}

void FansListCell::configureCellWithDic(const QJsonObject &record)
{
    m_userID = RelationService::integer(record.value(QStringLiteral("Id")));
    PeopleViews::loadAvatar(m_headerImageView, record.value(QStringLiteral("headImgUrl")).toString());
    m_nameLabel->setText(record.value(QStringLiteral("nickname")).toString());
    m_signTextLabel->setText(record.value(QStringLiteral("signText")).toString());
}
