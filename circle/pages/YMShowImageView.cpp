/*
 * Lays one URLImageView per URL side by side in a paging scroll view and opens on the page the
 * click value names. Each image reports to this widget's event filter: a double click toggles the
 * zoom on that page, and a lone release starts a 300 ms timer whose timeout runs the owner's
 * removeImg. m_zoom keeps each page's scale, and once scrolling settles the pages beside the
 * current one go back to scale 1. show reparents the pager onto a view and fades it in from full
 * transparency.
 */
#include "circle/pages/YMShowImageView.h"

#include "platform/core/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Images.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/URLImageView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>

YMShowImageView::YMShowImageView(const QRect &frame, int clickValue, const QStringList &urls, QWidget *parent)
    : QWidget(parent), m_pager(new PagingScrollView(QRect(QPoint(0, 0), frame.size()), this)), m_tapTimer(new Timer(this))
{
    // Its timeout is the single tap, reached only if no double click stopped it first.
    m_tapTimer->setSingleShot(true);
    m_tapTimer->setInterval(kDoubleTapMs);
    connect(m_tapTimer, &Timer::timeout, this, [this] {
        if (m_removeImg)
            m_removeImg();
    });
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::red);
    setPalette(palette);
    auto *fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    m_pager->setPagingEnabled(true);
    m_pager->setContentSize(QSize(frame.width() * int(urls.size()), frame.height()));
    // Runs after setGeometry so that width() in configScrollViewWith is the frame's width.
    configScrollViewWith(urls);
    // Click values count from 9999 and are clamped into range: 10001 with three URLs opens page 2,
    // and with no URLs the page is 0.
    m_page = std::clamp(clickValue - kClickBase, 0, std::max(0, int(urls.size()) - 1));
    m_pager->setContentOffset(QPointF(m_page * frame.width(), 0), true);
    // Any scroll step that comes while not dragging counts as the end of a scroll.
    m_pager->setScrollCallback([this] {
        if (!m_pager->isDragging())
            scrollViewDidEndDecelerating();
    });
}

void YMShowImageView::configScrollViewWith(const QStringList &urls)
{
    for (int i = 0; i < urls.size(); ++i) {
        auto *image = new URLImageView;
        image->setGeometry(i * width(), 0, width(), height());
        image->setBackgroundColor(Qt::black);
        image->setContentMode(URLImageView::ScaleAspectFit);
        image->setImageWithURL(QUrl(urls[i]), Images::imageNamed(QStringLiteral("CircleDownImgD")));
        image->installEventFilter(this);
        m_pager->addSubview(image);
        m_images.append(image);
        m_zoom.append(1);
    }
}

void YMShowImageView::show(QWidget *view, std::function<void()> removeImg)
{
    setParent(view);
    m_removeImg = std::move(removeImg);
    QWidget::show();
    raise();
    auto *fade = static_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    Animator::animate(this, 0, 1, kFadeInMs, QEasingCurve(QEasingCurve::Linear), [fade](qreal v) { fade->setOpacity(v); });
}

qreal YMShowImageView::zoomScaleAt(int page) const
{
    // Pages out of range read as scale 1.
    return m_zoom.value(page, 1);
}

void YMShowImageView::changeBig(int page, const QPointF &at)
{
    URLImageView *image = m_images.value(page);
    if (!image)
        return;
    const QRect pageFrame(page * width(), 0, width(), height());
    // One m_zoomIn flag serves all pages, so double taps alternate between zooming in and out
    // whichever page they land on.
    if (m_zoomIn) {
        // The rectangle of the page's size divided by 1.9, centred on the tap,
        // fills the page.
        m_zoom[page] = kZoomDivisor;
        // The tapped point stays under the finger: with a 320-wide page and a tap at x 100, the
        // image spans -90 to 518, and its point 1.9 × 100 - 90 = 100 stays put.
        const QPointF topLeft = at * (1 - kZoomDivisor);
        image->setGeometry(QRectF(pageFrame.topLeft() + topLeft, QSizeF(pageFrame.size()) * kZoomDivisor).toRect());
    } else {
        m_zoom[page] = 1;
        image->setGeometry(pageFrame);
    }
    m_zoomIn = !m_zoomIn;
}

void YMShowImageView::scrollViewDidEndDecelerating()
{
    m_page = m_pager->currentPage();
    // Only the neighbours reset, and the current page keeps its zoom; value() gives null past
    // either end.
    for (int neighbour : {m_page - 1, m_page + 1}) {
        if (URLImageView *image = m_images.value(neighbour)) {
            m_zoom[neighbour] = 1;
            image->setGeometry(neighbour * width(), 0, width(), height());
        }
    }
}

bool YMShowImageView::eventFilter(QObject *watched, QEvent *event)
{
    // Events of anything but a page image pass through untouched.
    const int page = int(m_images.indexOf(static_cast<URLImageView *>(watched)));
    if (page < 0)
        return false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_tapTimer->stop();
        // Qt follows a double click with a release, and this flag stops that release from
        // restarting the single-tap timer.
        m_endsDoubleTap = true;
        changeBig(page, static_cast<QMouseEvent *>(event)->position() - QPointF(0, 0));
        return true;
    }
    // A single tap waits until no second tap follows.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!m_endsDoubleTap)
            m_tapTimer->start();
        m_endsDoubleTap = false;
    }
    return false;
}
