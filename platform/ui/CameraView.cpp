/*
 * Shows the frames of one source at a time: setSource swaps the single stored connection, each
 * frame is kept and repainted, and paint scales the frame to cover the view. Example: a 640×480
 * frame in a 375×567 view becomes 756×567 at x −190.5, so the sides are cropped.
 */
#include "platform/ui/CameraView.h"

#include "platform/camera/CameraSource.h"

#include <QPainter>

CameraView::CameraView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraView::setSource(CameraSource *source)
{
    // The old source stops feeding this view; passing null only detaches it.
    disconnect(m_frames);
    if (source)
        m_frames = connect(source, &CameraSource::frameReady, this, &CameraView::show);
}

void CameraView::show(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CameraView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QSizeF drawn = QSizeF(m_frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
