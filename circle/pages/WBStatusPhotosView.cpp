/*
 * Keeps six thumbnail views, made once and laid 85 points apart in a content widget the owner
 * sizes. setPicUrls fills and shows the first ones for the given URLs and hides the rest. A tap on
 * any of them passes its index, with all views and URLs, to the shared photo browser.
 */
#include "circle/pages/WBStatusPhotosView.h"

#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "platform/ui/SidewaysScroller.h"

#include <cmath>

WBStatusPhotosView::WBStatusPhotosView(const QRect &frame, QWidget *parent) : QScrollArea(parent)
{
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // Gives the area its sideways dragging, as both scroll bars are off.
    new SidewaysScroller(this);
    auto *content = new QWidget;
    content->resize(frame.size());
    setWidget(content);
    for (int i = 0; i < kMaxPhotos; ++i) {
        auto *photo = new DSStatusPhotoView(QRect(i * kPhotoPitch, 0, kPhotoSide, kPhotoSide), content);
        photo->setTag(i);
        photo->hide();
        connect(photo, &DSStatusPhotoView::tapped, this, &WBStatusPhotosView::wbstatusPhotoOnTap);
        m_photoViews.append(photo);
    }
}

void WBStatusPhotosView::setContentSize(const QSize &size)
{
    widget()->resize(size);
}

void WBStatusPhotosView::setPicUrls(const QStringList &urls)
{
    m_picUrls = urls;
    for (int i = 0; i < kMaxPhotos; ++i) {
        // URLs past the sixth are kept in m_picUrls but get no view.
        if (i < urls.size()) {
            m_photoViews[i]->setPhoto(urls[i]);
            m_photoViews[i]->setGeometry((i % kMaxPhotos) * kPhotoPitch, 0, kPhotoSide, kPhotoSide);
            m_photoViews[i]->layoutSubviews();
            m_photoViews[i]->show();
        } else {
            m_photoViews[i]->hide();
        }
    }
}

QSizeF WBStatusPhotosView::sizeWithPhotosCount(qsizetype count)
{
    // Rows of six at 85 points, less the last gap: 7 photos give 2 rows and 165; none give 0.
    return QSizeF(kPhotoSide, std::max<qreal>(0, std::ceil(qreal(count) / kMaxPhotos) * kPhotoPitch - 5));
}

void WBStatusPhotosView::wbstatusPhotoOnTap(int tag)
{
    DSStatusPhotosView::openBrowser(m_photoViews, m_picUrls, tag);
}
