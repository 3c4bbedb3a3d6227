/*
 * Builds a fixed, unhighlighted 50-high row: a 30-wide grey caption at x 40 and a black value
 * label from x 90 to the screen's edge.
 */
#include "circle/pages/LeftAndRightCell.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"

#include <QLabel>

LeftAndRightCell::LeftAndRightCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setSelectionStyle(SelectionStyleNone);
    m_leftLabel = PeopleViews::label(contentView(), QRect(40, 0, 30, 50), 15, Qt::gray);
    m_rightLabel = PeopleViews::label(contentView(), QRect(90, 0, Screen::width() - 90, 50), 15, Qt::black);
}
