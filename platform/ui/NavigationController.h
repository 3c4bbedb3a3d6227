#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class NavigationBar;

// A stack of pages with a navigation bar. The stack owns its pages: a page
// that is popped is deleted. The top page's view loads with the stack's own:
// a stack in a tab that was never chosen loads nothing.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    void pushViewController(ViewController *controller, bool animated);
    // Pops the top page. A pop asked while the top page's own push runs
    // (from its viewDidLoad, say) waits for that push to end.
    ViewController *popViewControllerAnimated(bool animated);
    // Pops `page` only while it is the top page: a reply that reaches a page
    // already popped (its slide out still runs) or covered by another closes
    // nothing else.
    void popViewController(ViewController *page, bool animated);
    void popToViewController(ViewController *controller, bool animated);
    void popToRootViewControllerAnimated(bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Where a page of this stack starts and how tall it is, given its
    // extended-layout edges and the bars in force.
    QRect frameForPage(const ViewController *page) const;

protected:
    void viewDidLoad() override;
    QList<ViewController *> visibleChildViewControllers() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    QList<ViewController *> removed);
    void slideStarted();
    void slideEnded();
    void pushEnded(ViewController *page);
    void refreshBar();
    void layoutPages();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar *m_bar;
    bool m_barHidden = false;
    // Lies over the stack while a page slides in or out and takes every
    // touch, so a quick second tap never lands on the page coming into view.
    QWidget *m_touchShield;
    int m_slides = 0;
    // The page whose push runs, and whether it asked to be popped meanwhile.
    QPointer<ViewController> m_pushing;
    bool m_popWhenPushed = false;
    bool m_popAnimated = false;
};
