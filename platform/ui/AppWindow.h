#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ViewController;

// The one application window, phone-sized. It holds the root page and the
// pages presented modally over it, each filling the window, last on top.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    // The window made last (the app has one).
    static AppWindow *keyWindow();

    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const { return m_root; }
    // Shows the window. The root page's appearance ends (viewDidAppear) once
    // the window's first frame is painted, as on a phone, so that what a page
    // starts when it has appeared (a presented page, the wearable link)
    // follows the first frame instead of delaying it. On a window already on
    // screen it ends at once.
    void makeKeyAndVisible();

    // The page on top: the last presented one, else the root.
    ViewController *topViewController() const;

    void present(ViewController *presenting, ViewController *controller, bool animated, std::function<void()> completion);
    // `page`, presented over the others, becomes the window's root: every
    // page under it goes (hidden at once, deleted on the next turn of the
    // loop, so a page whose code is still running is not pulled from under
    // it). Pages presented over `page` stay.
    void makeRoot(ViewController *page);
    // Dismisses what `controller` presented, or `controller` itself when it
    // presents nothing; every page above it goes too.
    void dismiss(ViewController *controller, bool animated, std::function<void()> completion);

signals:
    // The first frame of the window shown by makeKeyAndVisible is painted,
    // and its root page has appeared: work the first page does not need can
    // start now without delaying it.
    void firstFramePainted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishDismiss(ViewController *dismissed, ViewController *revealed, std::function<void()> completion);

    QPointer<ViewController> m_root;
    QList<QPointer<ViewController>> m_presented;
};
