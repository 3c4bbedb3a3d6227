#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

// What a page shows in the navigation bar while it is on top: its title (or
// a title view), the left and right items, and whether the back button hides.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    QList<BarButtonItem> leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItem(const BarButtonItem &item) { setLeftBarButtonItems({item}); }
    void setLeftBarButtonItems(const QList<BarButtonItem> &items);
    QList<BarButtonItem> rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItem(const BarButtonItem &item) { setRightBarButtonItems({item}); }
    void setRightBarButtonItems(const QList<BarButtonItem> &items);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<BarButtonItem> m_left;
    QList<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
};
