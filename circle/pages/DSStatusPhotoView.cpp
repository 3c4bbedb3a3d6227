#include "circle/pages/DSStatusPhotoView.h"

#include "circle/MomentThumbnailUrl.h"
#include "platform/ui/Images.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QMouseEvent>

DSStatusPhotoView::DSStatusPhotoView(const QRect &frame, QWidget *parent) : URLImageView(parent)
{
    setGeometry(frame);
    setContentMode(ScaleAspectFill);
    const QPixmap badge = Images::imageNamed(QStringLiteral("timeline_image_gif"));
    m_gifView = new QLabel(this);
    m_gifView->setPixmap(badge);
    m_gifView->resize(badge.deviceIndependentSize().toSize());
    m_gifView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DSStatusPhotoView::setPhoto(const QString &photo)
{
    m_photo = photo;
    setImageWithURL(QUrl(MomentThumbnailUrl::forPicture(photo)), Images::imageNamed(QStringLiteral("CircleDownImgD")));
}

void DSStatusPhotoView::resizeEvent(QResizeEvent *event)
{
    URLImageView::resizeEvent(event);
    layoutSubviews();
}

void DSStatusPhotoView::layoutSubviews()
{
    m_gifView->move(width() - m_gifView->width(), height() - m_gifView->height());
}

void DSStatusPhotoView::mousePressEvent(QMouseEvent *event)
{
    // The list under the picture follows the press, so a drag from here
    // scrolls it; a press that stops a moving list is no tap.
    m_pressed = event->button() == Qt::LeftButton && !TableView::followPress(this, event);
}

void DSStatusPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (TableView::followPress(this, event))
        m_pressed = false;
}

void DSStatusPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool listDragged = TableView::followPress(this, event);
    if (m_pressed && !listDragged && rect().contains(event->position().toPoint()))
        emit tapped(m_tag);
    m_pressed = false;
}
