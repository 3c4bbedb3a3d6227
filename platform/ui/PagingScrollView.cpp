/*
 * Scrolls its children sideways by moving one content widget left by the offset. Drags come either
 * from the public drag calls or from an application-wide event filter, which feeds presses over
 * this view or its descendants into a DragTracker. Once the tracker reports a drag, the filter
 * takes the following moves and the release for itself. Every offset change goes through
 * setOffsetDirect, which moves the content and runs the scroll callback only when the value
 * actually changes.
 */
#include "platform/ui/PagingScrollView.h"

#include "platform/core/Clock.h"
#include "platform/ui/Animator.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

PagingScrollView::PagingScrollView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_drag(Qt::Horizontal, kDragThreshold)
{
    m_drag.setAxisMustLead(true);
    m_drag.setFlickHoldMs(kFlickHoldMs);
    setGeometry(frame);
    m_content->setGeometry(0, 0, frame.width(), frame.height());
    // Children's presses reach the view first, so a sideways drag over a
    // table pages instead of scrolling the table.
    qApp->installEventFilter(this);
}

PagingScrollView::~PagingScrollView()
{
    qApp->removeEventFilter(this);
}

void PagingScrollView::setContentSize(const QSize &size)
{
    m_contentSize = size;
    // The content widget is never smaller than the view, so short content still fills it. The
    // offset is clamped again, since smaller content or a wider view lowers the maximum.
    m_content->resize(std::max(size.width(), width()), std::max(size.height(), height()));
    setOffsetDirect(std::clamp(m_offset, 0.0, maximumOffset()));
}

qreal PagingScrollView::maximumOffset() const
{
    // Content 1200 wide in a 400-wide view lets the offset run from 0 to 800; content narrower
    // than the view gives 0.
    return std::max(0, m_contentSize.width() - width());
}

void PagingScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // A running settle animation is stopped first so it does not fight the new offset.
    if (m_animation)
        m_animation->stop();
    const qreal target = std::clamp(offset.x(), 0.0, maximumOffset());
    if (!animated || target == m_offset) {
        setOffsetDirect(target);
        return;
    }
    // The handle is kept so a later setContentOffset or a new drag can stop the animation.
    m_animation = Animator::animate(this, m_offset, target, kSettleMs, Animator::easeOut(),
                                    [this](qreal x) { setOffsetDirect(x); });
}

void PagingScrollView::setOffsetDirect(qreal offset)
{
    const bool changed = offset != m_offset;
    m_offset = offset;
    // The move uses the offset rounded to whole pixels, while m_offset keeps the fraction.
    m_content->move(-int(std::lround(offset)), 0);
    if (changed && m_scrolled)
        m_scrolled();
}

void PagingScrollView::addSubview(QWidget *view)
{
    // The frame is read before reparenting and set again afterwards, so the view keeps the same
    // coordinates inside the content.
    const QRect frame = view->geometry();
    view->setParent(m_content);
    view->setGeometry(frame);
    view->show();
}

QList<QWidget *> PagingScrollView::subviews() const
{
    return m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

int PagingScrollView::currentPage() const
{
    // The result is truncated: an offset of 599 in a 400-wide view is page 1, and a negative
    // offset while bouncing gives page 0.
    return width() > 0 ? int(m_offset / width()) : 0;
}

void PagingScrollView::beginDragging()
{
    if (m_animation)
        m_animation->stop();
    m_dragging = true;
}

ScrollPhysics PagingScrollView::physics() const
{
    ScrollPhysics physics;
    physics.setBounds(0, maximumOffset());
    physics.setBounces(m_bounces);
    // Past either end the content follows the finger fully.
    physics.setRubberBand(1);
    return physics;
}

void PagingScrollView::dragBy(qreal dx)
{
    // Drags that do not follow a beginDragging are ignored.
    if (!m_dragging)
        return;
    setOffsetDirect(physics().dragged(m_offset, dx));
}

void PagingScrollView::endDragging(qreal velocity)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    settle(velocity);
}

void PagingScrollView::settle(qreal velocity)
{
    // A flick goes on in its direction; a slow release takes the nearest
    // page. The finger's speed is the opposite of the offset's.
    const qreal page = m_paging ? width() : 0;
    setContentOffset(QPointF(physics().stopFor(m_offset, page, -velocity, kFlickVelocity), 0), true);
}

bool PagingScrollView::isInside(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    // A widget counts when it is this view or any of its descendants, so presses on a table inside
    // are seen too.
    return widget && (widget == this || isAncestorOf(widget));
}

bool PagingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only mouse press, move and release are looked at; all other events pass through.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!isInside(watched) || !isVisible())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = mouse->globalPosition();
    const qint64 nowMs = Clock::nowMs();
    if (type == QEvent::MouseButtonPress) {
        // The press is recorded but never consumed, so the child under the finger still gets it
        // and taps work as usual.
        m_drag.press(point, nowMs);
        return false;
    }
    // Moves and releases with no tracked press pass through.
    if (!m_drag.isPressed())
        return false;
    if (type == QEvent::MouseMove) {
        const bool wasDragging = m_drag.isDragging();
        const qreal dx = m_drag.move(point, nowMs);
        if (m_drag.isDragging() && !wasDragging)
            beginDragging();
        if (m_drag.isDragging())
            dragBy(dx);
        // A move is swallowed only once this view is dragging. Before the threshold is crossed,
        // and for drags the tracker does not start, the child keeps its moves.
        return m_dragging;
    }
    // The release goes to the tracker even when no drag began. It is swallowed only when it ends a
    // page drag.
    const qreal velocity = m_drag.release(nowMs);
    if (!m_dragging)
        return false;
    endDragging(velocity);
    return true;
}

void PagingScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Applying the content size again refits the content widget and clamps the offset for the new
    // width.
    setContentSize(m_contentSize);
}
