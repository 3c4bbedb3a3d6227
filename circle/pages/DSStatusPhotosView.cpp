/*
 * Shows a moment's thumbnails on a grid. The constructor makes six DSStatusPhotoView children
 * once. setPicUrls shows as many of them as there are urls and hides the rest, and layoutSubviews
 * places the shown ones at kPhotoPitch steps. A thumbnail's tap reports its tag, which is its
 * index, and that opens the photo browser over the pictures. sizeWithPhotosCount gives the owner
 * the grid's size for a count.
 */
#include "circle/pages/DSStatusPhotosView.h"

#include "circle/pages/DSPhoto.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "platform/ui/PhotoBrowser.h"

#include <cmath>

DSStatusPhotosView::DSStatusPhotosView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    // The tag is the thumbnail's index, which statusPhotoOnTap passes on as the browser's starting
    // picture.
    for (int i = 0; i < kMaxPhotos; ++i) {
        auto *photo = new DSStatusPhotoView(QRect(0, 0, kPhotoSide, kPhotoSide), this);
        photo->setTag(i);
        photo->hide();
        connect(photo, &DSStatusPhotoView::tapped, this, &DSStatusPhotosView::statusPhotoOnTap);
        m_photoViews.append(photo);
    }
}

void DSStatusPhotosView::setPicUrls(const QStringList &urls)
{
    m_picUrls = urls;
    for (int i = 0; i < kMaxPhotos; ++i) {
        // A hidden thumbnail keeps its last picture until it shows another.
        if (i < urls.size()) {
            m_photoViews[i]->setPhoto(urls[i]);
            m_photoViews[i]->show();
        } else {
            m_photoViews[i]->hide();
        }
    }
    layoutSubviews();
}

int DSStatusPhotosView::columnsFor(qsizetype count)
{
    // Four pictures make a 2 × 2 square; every other count uses three columns.
    return count == 4 ? 2 : 3;
}

QSizeF DSStatusPhotosView::sizeWithPhotosCount(qsizetype count)
{
    const int columns = columnsFor(count);
    // The pitch is the 80 side plus a 5 gap, and the trailing gap is taken off. For example, 5
    // pictures give 3 columns and ceil(5/3) = 2 rows, so the size is 3·85−5 = 250 by 2·85−5 = 165.
    // A count of 0 clamps to 0 × 0 instead of −5.
    const qreal rows = std::ceil(qreal(count) / columns);
    return QSizeF(std::max<qreal>(0, std::min<qsizetype>(count, columns) * kPhotoPitch - 5),
                  std::max<qreal>(0, rows * kPhotoPitch - 5));
}

void DSStatusPhotosView::layoutSubviews()
{
    // Urls past the sixth have no thumbnail, so only the first six are placed.
    const qsizetype count = std::min<qsizetype>(m_picUrls.size(), kMaxPhotos);
    const int columns = columnsFor(count);
    for (int i = 0; i < count; ++i) {
        m_photoViews[i]->setGeometry((i % columns) * kPhotoPitch, (i / columns) * kPhotoPitch, kPhotoSide, kPhotoSide);
        m_photoViews[i]->layoutSubviews();
    }
}

void DSStatusPhotosView::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void DSStatusPhotosView::statusPhotoOnTap(int tag)
{
    openBrowser(m_photoViews, m_picUrls, tag);
}

PhotoBrowser *DSStatusPhotosView::openBrowser(const QList<DSStatusPhotoView *> &views, const QStringList &urls, int tapped)
{
    QList<PhotoBrowser::Item> items;
    // Each url is paired with the thumbnail at the same index, up to the shorter of the two lists.
    for (qsizetype i = 0; i < std::min<qsizetype>(urls.size(), views.size()); ++i) {
        const DSPhoto photo{QString(), QString(), urls[i]};
        items.append(PhotoBrowser::Item{QUrl(photo.original_pic), views[i]});
    }
    // The browser opens over the first thumbnail's window, or with no parent when there are no
    // views.
    QWidget *window = views.isEmpty() ? nullptr : views.first()->window();
    return PhotoBrowser::show(items, tapped, window);
}
