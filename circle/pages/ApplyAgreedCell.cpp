/*
 * Builds the answered-request row: the base cell's gray title line, plus a status label 10 points
 * below the care label, first reading 已拒绝.
 */
#include "circle/pages/ApplyAgreedCell.h"

#include "circle/pages/PeopleViews.h"

#include <QLabel>

ApplyAgreedCell::ApplyAgreedCell(const QString &reuseIdentifier, QWidget *parent)
    : RelativeMessageCell(reuseIdentifier, QStringLiteral("申请加你为亲友"), Qt::gray, parent)
{
    const int top = careLbel()->geometry().bottom() + 1 + 10;
    m_applyHandleLabel = PeopleViews::label(contentView(), QRect(80, top, 150, PeopleViews::lineHeight(17)), 15,
                                            Qt::gray, QStringLiteral("已拒绝"));
}
