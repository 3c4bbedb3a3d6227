#pragma once

#include "platform/ui/TabBarItem.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class TabBarItem;

// One tab of the tab bar: icon over title, in the tint when selected.
class TabBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    TabBarButton(TabBarItem *item, QWidget *parent);
    TabBarItem *item() const { return m_item; }
    void setTint(const QColor &tint) { m_tint = tint; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TabBarItem> m_item;
    QColor m_tint;
};

// The bar of the four-tab shell, 49 points at the bottom of the window.
class TabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    TabBarButton *buttonAt(int index) const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();

    QList<TabBarButton *> m_buttons;
    int m_selected = -1;
    QColor m_tint;
};
