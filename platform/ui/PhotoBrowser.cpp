/*
 * Opens a full-window child widget with a paging scroll view that holds one URLImageView per item,
 * side by side at the browser's width, and a centred "n/total" label near the bottom. An event
 * filter on every image view turns a tap into closing and a double click or wheel into zooming of
 * the current page. The zoom lives in m_zoom and m_zoomedPage; the pager's scroll callback resets
 * it whenever another page comes under view.
 */
#include "platform/ui/PhotoBrowser.h"

#include "platform/core/Timer.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/ViewController.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kIndexLabelHeight = 30;
constexpr int kIndexLabelBottom = 40;
// A press that moves less than this is a tap, not a swipe.
constexpr qreal kTapSlop = 10;
constexpr int kDoubleTapMs = 300;

// Gives the picture shown while the URL loads: the source view's loaded image, or its placeholder
// before that. Any other widget, or a source view already destroyed, gives a null pixmap.
QPixmap pictureOf(QWidget *view)
{
    if (auto *image = qobject_cast<URLImageView *>(view))
        return image->image().isNull() ? image->placeholderImage() : image->image();
    return QPixmap();
}

} // namespace

PhotoBrowser *PhotoBrowser::show(const QList<Item> &items, int currentIndex, QWidget *window)
{
    if (!window)
        window = AppWindow::keyWindow();
    auto *browser = new PhotoBrowser(items, currentIndex, window);
    // The qualification is needed because the static show declared here hides QWidget::show.
    browser->QWidget::show();
    browser->raise();
    return browser;
}

PhotoBrowser::PhotoBrowser(const QList<Item> &items, int currentIndex, QWidget *window)
    : QWidget(window), m_items(items), m_pager(new PagingScrollView(QRect(), this)), m_indexLabel(new Label(this)), m_closeTimer(new Timer(this))
{
    // A single tap starts this timer and a double click stops it, so a tap closes only after the
    // double-tap interval passes with no second click.
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(kDoubleTapMs);
    connect(m_closeTimer, &Timer::timeout, this, [this] {
        emit closed();
        deleteLater();
    });
    // Without a window the geometry stays unset, so pages are laid out at the widget's default
    // size.
    if (window)
        setGeometry(window->rect());
    m_pager->setPagingEnabled(true);
    m_pager->setScrollCallback([this] { updateIndexLabel(); });
    for (const Item &item : m_items) {
        auto *image = new URLImageView;
        image->setContentMode(URLImageView::ScaleAspectFit);
        image->setImageWithURL(item.url, pictureOf(item.sourceView));
        image->installEventFilter(this);
        m_pager->addSubview(image);
        m_imageViews.append(image);
    }
    m_indexLabel->setTextFormat(Qt::PlainText);
    m_indexLabel->setAlignment(Qt::AlignCenter);
    m_indexLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Pages are laid out before the index is set, because the content offset is computed from the
    // width.
    layoutPages();
    setCurrentIndex(currentIndex);
}

int PhotoBrowser::currentIndex() const
{
    return m_pager->currentPage();
}

void PhotoBrowser::setCurrentIndex(int index, bool animated)
{
    // The index is clamped into the item range, and an empty list gives 0. For example, with 5
    // items index 7 becomes 4 and the offset becomes 4 × width.
    index = std::clamp(index, 0, std::max<int>(0, int(m_items.size()) - 1));
    m_pager->setContentOffset(QPointF(index * width(), 0), animated);
    updateIndexLabel();
}

void PhotoBrowser::setZoomScale(qreal scale, const QPointF &center)
{
    // Only the current page zooms; the one zoomed before goes back.
    if (m_zoomedPage >= 0 && m_zoomedPage != currentIndex())
        m_zoom = 1;
    m_zoom = std::clamp(scale, 1.0, kMaxZoomScale);
    m_zoomedPage = currentIndex();
    layoutPages();
    // value() gives nullptr past the list, so an empty browser resizes nothing.
    if (URLImageView *image = m_imageViews.value(m_zoomedPage)) {
        const QRect page(m_zoomedPage * width(), 0, width(), height());
        const QSizeF size = QSizeF(page.size()) * m_zoom;
        // The point under `center` stays where it was.
        const QPointF topLeft = center - (center - QPointF(0, 0)) * m_zoom;
        image->setGeometry(QRectF(QPointF(page.left() + topLeft.x(), topLeft.y()), size).toRect());
    }
}

void PhotoBrowser::layoutPages()
{
    m_pager->setGeometry(rect());
    m_pager->setContentSize(QSize(width() * int(m_items.size()), height()));
    // Every page goes back to its unzoomed slot, so setZoomScale lays out first and then enlarges
    // only the current page.
    for (int i = 0; i < m_imageViews.size(); ++i)
        m_imageViews[i]->setGeometry(i * width(), 0, width(), height());
    // With a height of 800, the label spans y 730 to 760.
    m_indexLabel->setGeometry(0, height() - kIndexLabelBottom - kIndexLabelHeight, width(), kIndexLabelHeight);
}

void PhotoBrowser::updateIndexLabel()
{
    m_indexLabel->setVisible(m_items.size() > 1);
    m_indexLabel->setText(QStringLiteral("%1/%2").arg(currentIndex() + 1).arg(m_items.size()));
    // Once another page is shown, the zoom resets and the offset is reapplied so the new page sits
    // exactly in view.
    if (m_zoomedPage >= 0 && m_zoomedPage != currentIndex()) {
        m_zoom = 1;
        m_zoomedPage = -1;
        layoutPages();
        m_pager->setContentOffset(QPointF(currentIndex() * width(), 0));
    }
}

void PhotoBrowser::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void PhotoBrowser::resizeEvent(QResizeEvent *)
{
    // The page is read before relayout so that the same page stays shown at the new width.
    const int index = currentIndex();
    layoutPages();
    m_pager->setContentOffset(QPointF(index * width(), 0));
}

bool PhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (!qobject_cast<URLImageView *>(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press is kept in global coordinates so the release can measure how far the pointer
        // moved.
        m_pressPoint = static_cast<QMouseEvent *>(event)->globalPosition();
        return false;
    case QEvent::MouseButtonRelease:
        // A single tap closes once it is clear no second tap follows.
        if (!m_endsDoubleTap
            && QLineF(m_pressPoint, static_cast<QMouseEvent *>(event)->globalPosition()).length() < kTapSlop)
            m_closeTimer->start();
        // The release that follows a double click clears the flag, so the next tap can close
        // again.
        m_endsDoubleTap = false;
        return false;
    case QEvent::MouseButtonDblClick: {
        m_closeTimer->stop();
        m_endsDoubleTap = true;
        const QPointF at = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition());
        // A double click zooms out to 1 when zoomed in, otherwise to kZoomScale around the clicked
        // point.
        setZoomScale(m_zoom > 1 ? 1 : kZoomScale, at);
        return true;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Each wheel event multiplies the zoom by 1.25 or 0.8 (1 → 1.25 → 1.5625), clamped to 1–4.
        // Returning true keeps the pager from scrolling.
        const qreal step = wheel->angleDelta().y() > 0 ? 1.25 : 0.8;
        setZoomScale(m_zoom * step, mapFromGlobal(wheel->globalPosition()));
        return true;
    }
    default:
        return false;
    }
}
