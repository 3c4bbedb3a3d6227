#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class TabBar;

// The tab shell: one child page per tab (each usually a navigation stack),
// the selected one on screen, and the tab bar over the bottom 49 points.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &controllers);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    TabBar *tabBar() const { return m_bar; }
    // Pages hide the bar by hiding the widget; this asks whether it shows.
    bool isTabBarVisible() const;

protected:
    QList<ViewController *> visibleChildViewControllers() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    QList<QPointer<ViewController>> m_children;
    int m_selected = -1;
    TabBar *m_bar;
};
