#include "circle/pages/DSStatusPhotoView.h"

#include "circle/MomentThumbnailUrl.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <QMouseEvent>
#include <QPointer>

DSStatusPhotoView::DSStatusPhotoView(const QRect &frame, QWidget *parent) : URLImageView(parent)
{
    setGeometry(frame);
    setContentMode(ScaleAspectFill);
    const QPixmap badge = Images::imageNamed(QStringLiteral("timeline_image_gif"));
    m_gifView = new Label(this);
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
    // The list may reuse this view's row while it follows the press, which
    // deletes the view: nothing of it is touched once it is gone.
    const QPointer<DSStatusPhotoView> self(this);
    const bool listWasMoving = event->button() == Qt::LeftButton && TableView::followPress(this, event);
    if (self)
        m_pressed = event->button() == Qt::LeftButton && !listWasMoving;
}

void DSStatusPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointer<DSStatusPhotoView> self(this);
    if (TableView::followPress(this, event) && self)
        m_pressed = false;
}

void DSStatusPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<DSStatusPhotoView> self(this);
    const bool listDragged = TableView::followPress(this, event);
    if (!self)
        return;
    if (m_pressed && !listDragged && rect().contains(event->position().toPoint()))
        emit tapped(m_tag);
    m_pressed = false;
}
