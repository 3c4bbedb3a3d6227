#include "platform/ui/AppWindow.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPropertyAnimation>
#include <QWindow>

namespace {

QPointer<AppWindow> key;
constexpr int kPresentMs = 300;

// Posted when the window is first exposed; handled after the frame painted
// then, and after what that frame queued at normal priority.
const QEvent::Type kFirstFramePainted = static_cast<QEvent::Type>(QEvent::registerEventType());

// Slides `page` between two vertical offsets; runs `done` at the end (at once
// when animations are off).
void slide(QWidget *page, int fromY, int toY, bool animated, std::function<void()> done)
{
    if (!animated || !ViewController::animationsEnabled()) {
        page->move(0, toY);
        done();
        return;
    }
    page->move(0, fromY);
    auto *animation = new QPropertyAnimation(page, "pos", page);
    animation->setDuration(kPresentMs);
    animation->setStartValue(QPoint(0, fromY));
    animation->setEndValue(QPoint(0, toY));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QPropertyAnimation::finished, page, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent)
{
    key = this;
    setFixedSize(Screen::size());
    setWindowTitle(QStringLiteral("Pacelet"));
    setAutoFillBackground(true);
}

AppWindow::~AppWindow() = default;

AppWindow *AppWindow::keyWindow() { return key; }

void AppWindow::setRootViewController(ViewController *controller)
{
    if (m_root == controller)
        return;
    if (m_root) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
        m_root->deleteLater();
    }
    m_root = controller;
    controller->setParent(this);
    controller->setGeometry(rect());
    controller->loadViewIfNeeded();
    if (isVisible()) {
        controller->show();
        controller->beginAppearanceTransition(true, false);
        // Before the first frame the appearance ends with it.
        if (windowHandle() && windowHandle()->isExposed())
            controller->endAppearanceTransition();
    }
}

void AppWindow::makeKeyAndVisible()
{
    key = this;
    const bool onScreen = isVisible() && windowHandle() && windowHandle()->isExposed();
    // The window paints its first frame while it handles its first expose,
    // which may come as soon as it is shown.
    if (!onScreen) {
        winId();
        windowHandle()->installEventFilter(this);
    }
    show();
    if (!m_root)
        return;
    m_root->show();
    m_root->beginAppearanceTransition(true, false);
    if (onScreen)
        m_root->endAppearanceTransition();
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        QCoreApplication::postEvent(this, new QEvent(kFirstFramePainted), Qt::LowEventPriority);
    }
    return QWidget::eventFilter(watched, event);
}

bool AppWindow::event(QEvent *event)
{
    if (event->type() == kFirstFramePainted) {
        // A root set since then has appeared already; this one ends only
        // once. A window already closed lets nothing appear any more.
        if (m_root && isVisible())
            m_root->endAppearanceTransition();
        emit firstFramePainted();
        return true;
    }
    return QWidget::event(event);
}

ViewController *AppWindow::topViewController() const
{
    for (auto it = m_presented.crbegin(); it != m_presented.crend(); ++it) {
        if (*it)
            return *it;
    }
    return m_root;
}

void AppWindow::present(ViewController *presenting, ViewController *controller, bool animated, std::function<void()> completion)
{
    // Like a phone app, a page that already presents one hands the request
    // to the page on top.
    while (presenting && presenting->presentedViewController())
        presenting = presenting->presentedViewController();
    ViewController *covered = topViewController();
    if (presenting)
        presenting->m_presented = controller;
    controller->m_presenting = presenting;
    m_presented.append(controller);

    controller->setParent(this);
    controller->resize(size());
    controller->loadViewIfNeeded();
    controller->show();
    controller->raise();
    if (covered)
        covered->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    QPointer<ViewController> coveredPage = covered;
    QPointer<ViewController> shown = controller;
    slide(controller, height(), 0, animated, [coveredPage, shown, completion] {
        if (coveredPage) {
            coveredPage->endAppearanceTransition();
            coveredPage->hide();
        }
        if (shown)
            shown->endAppearanceTransition();
        if (completion)
            completion();
    });
}

void AppWindow::makeRoot(ViewController *page)
{
    const int index = m_presented.indexOf(page);
    if (index < 0)
        return;
    QList<QPointer<ViewController>> under = m_presented.mid(0, index);
    under.prepend(m_root);
    m_presented.remove(0, index + 1);
    page->m_presenting = nullptr;
    m_root = page;
    for (const QPointer<ViewController> &gone : under) {
        if (!gone)
            continue;
        if (gone->isAppeared() || gone->isAppearing()) {
            gone->beginAppearanceTransition(false, false);
            gone->endAppearanceTransition();
        }
        gone->hide();
        gone->deleteLater();
    }
}

void AppWindow::dismiss(ViewController *controller, bool animated, std::function<void()> completion)
{
    ViewController *target = controller->presentedViewController() ? controller->presentedViewController() : controller;
    const int index = m_presented.indexOf(target);
    if (index < 0) {
        if (completion)
            completion();
        return;
    }
    // Pages above the target leave without their own animation.
    while (m_presented.size() > index + 1) {
        QPointer<ViewController> above = m_presented.takeLast();
        if (above) {
            above->beginAppearanceTransition(false, false);
            above->endAppearanceTransition();
            above->deleteLater();
        }
    }
    // What the target covered: the page below it in the window, which holds
    // the presenting page when that sits inside a container.
    ViewController *revealed = index > 0 ? m_presented.at(index - 1).data() : m_root.data();
    if (revealed) {
        revealed->show();
        revealed->beginAppearanceTransition(true, animated);
    }
    target->beginAppearanceTransition(false, animated);
    QPointer<ViewController> dismissed = target;
    QPointer<ViewController> shown = revealed;
    slide(target, 0, height(), animated, [this, dismissed, shown, completion] {
        finishDismiss(dismissed, shown, completion);
    });
}

void AppWindow::finishDismiss(ViewController *dismissed, ViewController *revealed, std::function<void()> completion)
{
    if (dismissed) {
        dismissed->endAppearanceTransition();
        m_presented.removeAll(dismissed);
        if (ViewController *presenting = dismissed->presentingViewController())
            presenting->m_presented = nullptr;
        dismissed->hide();
        dismissed->deleteLater();
    }
    if (revealed)
        revealed->endAppearanceTransition();
    if (completion)
        completion();
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
    for (const auto &page : m_presented) {
        if (page)
            page->resize(size());
    }
}
