#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

// An image view that can load its picture from an address through the shared
// ImageLoader. Given a URL it shows the image already held for it at once,
// else its placeholder until the download ends (and keeps the placeholder
// when it fails). Only the latest URL counts: a view reused for another
// address never shows the earlier one's late picture.
class URLImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit URLImageView(QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    // Shows `image` and forgets any URL being loaded.
    void setImage(const QPixmap &image);
    QPixmap placeholderImage() const { return m_placeholder; }
    void setPlaceholderImage(const QPixmap &placeholder) { m_placeholder = placeholder; }

    void setImageWithURL(const QUrl &url);
    void setImageWithURL(const QUrl &url, const QPixmap &placeholder);
    QUrl imageURL() const { return m_url; }
    bool isLoading() const { return m_loading; }

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    qreal cornerRadius() const { return m_radius; }
    // Rounds the corners and clips the picture to them (a radius of half the
    // side makes a round avatar).
    void setCornerRadius(qreal radius);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    // A download for the current URL ended; `ok` is false when it failed.
    void imageLoaded(const QUrl &url, bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    QPixmap m_placeholder;
    QUrl m_url;
    bool m_loading = false;
    ContentMode m_mode = ScaleToFill;
    qreal m_radius = 0;
    QColor m_background = Qt::transparent;
};
