#include "platform/ui/URLImageView.h"

#include "platform/ui/ImageLoader.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

// What a view draws: its size, picture, content mode, corners and background.
struct Look
{
    QSize size;
    QPixmap image;
    URLImageView::ContentMode mode;
    qreal radius;
    QColor background;
};

// A rounded picture as made: the picture, the view's size and look, and the
// screen's pixel ratio.
struct RoundedKey
{
    qint64 image;
    QSize size;
    int mode;
    qreal radius;
    QRgb background;
    qreal ratio;

    bool operator==(const RoundedKey &other) const
    {
        return image == other.image && size == other.size && mode == other.mode && radius == other.radius
               && background == other.background && ratio == other.ratio;
    }
};

size_t qHash(const RoundedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.image, key.size.width(), key.size.height(), key.mode, key.radius, key.background,
                      key.ratio);
}

constexpr qsizetype kMaxRounded = 1024;

void paintPicture(QPainter &painter, const Look &look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(look.size));
    if (look.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, look.radius, look.radius);
        painter.setClipPath(clip);
    }
    if (look.background.alpha() > 0)
        painter.fillRect(bounds, look.background);
    if (look.image.isNull())
        return;
    const QSizeF source = look.image.deviceIndependentSize();
    QRectF target = bounds;
    switch (look.mode) {
    case URLImageView::ScaleToFill:
        break;
    case URLImageView::ScaleAspectFit:
    case URLImageView::ScaleAspectFill: {
        QSizeF scaled = source;
        scaled.scale(bounds.size(), look.mode == URLImageView::ScaleAspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(bounds.center());
        break;
    }
    case URLImageView::Center:
        target = QRectF(QPointF(0, 0), source);
        target.moveCenter(bounds.center());
        break;
    }
    // Smooth sampling only where the picture's pixels do not fall one to one
    // on the screen's: there it would give the same pixels, and with the hint
    // set Qt samples every pixel anyway, spread over its thread pool (about
    // 5 ms for a card-sized picture, most of a launch's first frame).
    const QRectF onScreen = painter.deviceTransform().mapRect(target);
    const bool oneToOne = onScreen.size() == QSizeF(look.image.size())
                          && onScreen.topLeft() == QPointF(onScreen.topLeft().toPoint());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !oneToOne);
    painter.drawPixmap(target, look.image, QRectF(look.image.rect()));
}

} // namespace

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
    if (m_radius <= 0) {
        paintPicture(painter, Look{size(), m_image, m_mode, m_radius, m_background});
        return;
    }
    if (m_image.isNull() && m_background.alpha() == 0)
        return;
    // Clipping to rounded corners costs more than drawing the picture (an
    // avatar in every row of a scrolling list): the rounded picture is made
    // once for a picture, size and look, and then only copied.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const RoundedKey key{m_image.cacheKey(), size(), int(m_mode), m_radius, m_background.rgba(), ratio};
    static QHash<RoundedKey, QPixmapCache::Key> made;
    QPixmap rounded;
    const auto found = made.constFind(key);
    if (found == made.cend() || !QPixmapCache::find(*found, &rounded)) {
        rounded = QPixmap(size() * ratio);
        rounded.setDevicePixelRatio(ratio);
        rounded.fill(Qt::transparent);
        QPainter offscreen(&rounded);
        paintPicture(offscreen, Look{size(), m_image, m_mode, m_radius, m_background});
        offscreen.end();
        // Each picture loaded has a key of its own: the table starts again
        // rather than keep the keys of pictures long gone.
        if (made.size() >= kMaxRounded)
            made.clear();
        made.insert(key, QPixmapCache::insert(rounded));
    }
    painter.drawPixmap(0, 0, rounded);
}
