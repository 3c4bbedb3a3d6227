#include "platform/ui/URLImageView.h"

#include "platform/ui/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>

URLImageView::URLImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void URLImageView::setImage(const QPixmap &image)
{
    m_url = QUrl();
    m_loading = false;
    m_image = image;
    update();
}

void URLImageView::setImageWithURL(const QUrl &url) { setImageWithURL(url, m_placeholder); }

void URLImageView::setImageWithURL(const QUrl &url, const QPixmap &placeholder)
{
    m_placeholder = placeholder;
    m_url = url;
    ImageLoader &loader = ImageLoader::sharedLoader();
    const QImage held = loader.cachedImage(url);
    if (!held.isNull()) {
        m_loading = false;
        m_image = QPixmap::fromImage(held);
        update();
        return;
    }
    m_image = placeholder;
    m_loading = ImageLoader::isFetchable(url);
    update();
    if (!m_loading)
        return;
    loader.loadImage(url, this, [this](const QImage &image, const QUrl &loaded) {
        if (loaded != m_url || !m_loading)
            return; // the view has moved on to another picture
        m_loading = false;
        if (!image.isNull()) {
            m_image = QPixmap::fromImage(image);
            update();
        }
        emit imageLoaded(loaded, !image.isNull());
    });
}

void URLImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void URLImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void URLImageView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QSize URLImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

void URLImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_radius, m_radius);
        painter.setClipPath(clip);
    }
    if (m_background.alpha() > 0)
        painter.fillRect(bounds, m_background);
    if (m_image.isNull())
        return;
    const QSizeF source = m_image.deviceIndependentSize();
    QRectF target = bounds;
    switch (m_mode) {
    case ScaleToFill:
        break;
    case ScaleAspectFit:
    case ScaleAspectFill: {
        QSizeF scaled = source;
        scaled.scale(bounds.size(), m_mode == ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(bounds.center());
        break;
    }
    case Center:
        target = QRectF(QPointF(0, 0), source);
        target.moveCenter(bounds.center());
        break;
    }
    // Smooth sampling only where the picture's pixels do not fall one to one
    // on the screen's: there it would give the same pixels, and with the hint
    // set Qt samples every pixel anyway, spread over its thread pool (about
    // 5 ms for a card-sized picture, most of a launch's first frame).
    const QRectF onScreen = painter.deviceTransform().mapRect(target);
    const bool oneToOne = onScreen.size() == QSizeF(m_image.size())
                          && onScreen.topLeft() == QPointF(onScreen.topLeft().toPoint());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !oneToOne);
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}
