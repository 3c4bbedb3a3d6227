#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class PagingScrollView;
class QLabel;
class Timer;
class URLImageView;

// A full-window browser of pictures: one page per picture, swiped sideways,
// zoomed with a double tap or the wheel, closed with a single tap. Each item
// names its picture's URL (loaded through the ImageLoader, its source view's
// picture shown meanwhile) and the view it was opened from.
class PhotoBrowser : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QUrl url;
        QPointer<QWidget> sourceView;
    };

    static constexpr qreal kZoomScale = 2;
    static constexpr qreal kMaxZoomScale = 4;

    // Shows a browser over `window` (the key window when none is given).
    static PhotoBrowser *show(const QList<Item> &items, int currentIndex, QWidget *window = nullptr);

    PhotoBrowser(const QList<Item> &items, int currentIndex, QWidget *window);

    QList<Item> items() const { return m_items; }
    int currentIndex() const;
    void setCurrentIndex(int index, bool animated = false);
    qreal zoomScale() const { return m_zoom; }
    void setZoomScale(qreal scale, const QPointF &center);
    URLImageView *imageViewAt(int index) const { return m_imageViews.value(index); }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    void updateIndexLabel();

    QList<Item> m_items;
    PagingScrollView *m_pager;
    QList<URLImageView *> m_imageViews;
    QLabel *m_indexLabel;
    qreal m_zoom = 1;
    int m_zoomedPage = -1;
    QPointF m_pressPoint;
    Timer *m_closeTimer;
    bool m_endsDoubleTap = false;
};
