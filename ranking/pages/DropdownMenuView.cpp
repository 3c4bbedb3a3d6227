/*
 * A window-covering overlay. setContentController places the content at kContentOrigin inside the
 * frame and grows the frame around it. showFrom moves the overlay into the anchor's window and
 * hangs the frame below the anchor. A press outside the content ends in dismiss, which hides the
 * overlay, signals and frees it, once only.
 */
#include "ranking/pages/DropdownMenuView.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewController.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The frame picture drawn at the container's size.
class FrameView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The picture is requested at the current size on every paint, so it follows any resize of
        // the container.
        painter.drawPixmap(rect(), Images::imageNamed(DropdownMenuView::kFrameImage, size()));
    }
};

} // namespace

DropdownMenuView::DropdownMenuView(QWidget *parent)
    : QWidget(parent)
    , m_containerView(new FrameView(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropdownMenuView::setContentController(ViewController *controller)
{
    m_contentController = controller;
    controller->setParent(m_containerView);
    controller->move(kContentOrigin);
    // right() + 1 is the content's outer edge. With the origin and the extras, content of 200 ×
    // 100 gives a frame of 7 + 200 + 7 = 214 by 13 + 100 + 9 = 122.
    m_containerView->resize(controller->geometry().right() + 1 + kExtraWidth,
                            controller->geometry().bottom() + 1 + kExtraHeight);
    controller->show();
}

void DropdownMenuView::showFrom(QWidget *anchor)
{
    QWidget *window = anchor->window();
    setParent(window);
    setGeometry(window->rect());
    const QRect anchorRect(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    // center() rounds down, so + 1 centres the frame: an anchor at x 0, 100 wide, gives 50 − 214 /
    // 2 = −57 for the frame's left edge.
    m_containerView->move(anchorRect.center().x() + 1 - m_containerView->width() / 2, anchorRect.bottom() + 1);
    show();
    raise();
    emit dropdownMenuDidShow(this);
}

void DropdownMenuView::dismiss()
{
    // Keeps a second dismiss from emitting the signal or scheduling deletion again.
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    emit dropdownMenuDidDismiss(this);
    // Freed once the current event (a pick, a touch) has been handled, so
    // the content that dismissed it can still tell its delegate.
    deleteLater();
}

void DropdownMenuView::mousePressEvent(QMouseEvent *event)
{
    const QWidget *content = m_contentController;
    const bool onContent =
        content && content->geometry().translated(m_containerView->pos()).contains(event->position().toPoint());
    if (!onContent)
        dismiss();
}
