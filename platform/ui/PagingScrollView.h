#pragma once

#include "platform/ui/DragTracker.h"
#include "platform/ui/ScrollPhysics.h"

#include <QPointer>
#include <QPointF>
#include <QSize>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// A view that scrolls its content sideways, a page (its own width) at a
// time, as a phone's paging scroll view does. Views added with addSubview
// sit at frames in content coordinates; the content size bounds the offset.
// A horizontal drag anywhere over it (also over a table inside, whose
// vertical drags stay its own) moves the content and, on release, settles on
// the nearest whole page, or the next one for a quick flick. Every change of
// the offset, the settling steps included, runs the scroll callback.
class PagingScrollView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSettleMs = 250;
    // Points a press must move sideways before it turns into a page drag.
    static constexpr qreal kDragThreshold = 10;
    // Points per millisecond past which a release goes on to the next page.
    static constexpr qreal kFlickVelocity = 0.5;
    // A finger held still this long before it lets go flicks nothing.
    static constexpr qint64 kFlickHoldMs = DragTracker::kStillFingerMs;

    explicit PagingScrollView(const QRect &frame, QWidget *parent = nullptr);
    ~PagingScrollView() override;

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize &size);
    QPointF contentOffset() const { return QPointF(m_offset, 0); }
    // Clamped to the content; animated moves run on the app's Animator.
    void setContentOffset(const QPointF &offset, bool animated = false);
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

    // The view takes `view`, whose geometry is read in content coordinates.
    void addSubview(QWidget *view);
    QList<QWidget *> subviews() const;
    // Runs after every change of the offset.
    void setScrollCallback(std::function<void()> callback) { m_scrolled = std::move(callback); }

    // The page under the offset's left edge.
    int currentPage() const;
    // Drags as a finger would: points moved right are positive.
    void beginDragging();
    void dragBy(qreal dx);
    void endDragging(qreal velocity = 0);
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal maximumOffset() const;
    ScrollPhysics physics() const;
    void setOffsetDirect(qreal offset);
    void settle(qreal velocity);
    bool isInside(QObject *object) const;

    QWidget *m_content;
    QSize m_contentSize;
    qreal m_offset = 0;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_dragging = false;
    std::function<void()> m_scrolled;
    QPointer<QVariantAnimation> m_animation;
    // The press over the view and its children, in global points.
    DragTracker m_drag;
};
