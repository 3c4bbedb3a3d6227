#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

// A page: a widget with the life-cycle hooks of a phone app's view
// controller. The view loads (viewDidLoad) once, on first use; containers
// (navigation, tab bar, window) tell it when it is about to appear and when
// it has appeared or disappeared. Frames are in points of the phone screen;
// a page extends under a translucent navigation bar and under the tab bar
// unless it turns off edgesForExtendedLayout.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum RectEdge { EdgeNone = 0, EdgeTop = 1, EdgeBottom = 4, EdgeAll = 15 };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    // The page's own view is the widget itself, loaded on first access.
    QWidget *view();
    // The colour the page's view is filled with.
    void setBackgroundColor(const QColor &color);

    QString title() const { return m_title; }
    void setTitle(const QString &title); // also the navigation item's title
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();

    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    ViewController *parentViewController() const;
    // Pushes `page` onto this page's navigation stack, animated; without a
    // stack the page is deleted.
    void pushPage(ViewController *page);

    // Modal presentation over the whole window; the presented page is owned
    // by the window and deleted when it is dismissed.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    int edgesForExtendedLayout() const { return m_extendedEdges; }
    void setEdgesForExtendedLayout(int edges) { m_extendedEdges = edges; }
    // How far the containers' bars cover this page: the navigation bar at
    // the top when the page extends under it, the tab bar at the bottom.
    QMargins barInsets() const;
    // Whether a table that is the page's first view is inset by the bars.
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_adjustsScrollViewInsets = adjusts; }

    bool isAppeared() const { return m_state == Appeared; }
    // Between viewWillAppear and viewDidAppear.
    bool isAppearing() const { return m_state == Appearing; }

    // Called by containers around a change of what is on screen.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Tests turn animations off so that every transition completes at once.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // Containers name the children that are on screen with them.
    virtual QList<ViewController *> visibleChildViewControllers() const { return {}; }

private:
    friend class AppWindow;
    enum State { Disappeared, Appearing, Appeared, Disappearing };

    bool m_loaded = false;
    State m_state = Disappeared;
    bool m_lastAnimated = false;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    int m_extendedEdges = EdgeAll;
    bool m_adjustsScrollViewInsets = true;
};
