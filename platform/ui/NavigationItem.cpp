/*
 * Holds what one page shows in the bar. Each setter stores its value and emits changed, even when
 * the value is unchanged.
 */
#include "platform/ui/NavigationItem.h"

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    m_titleView = view;
    emit changed();
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem> &items)
{
    m_left = items;
    emit changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem> &items)
{
    m_right = items;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}
