/*
 * Keeps an image name and, on each paint, draws Images::imageNamed for the widget's current size
 * stretched over its whole rect.
 */
#include "circle/pages/NamedImageView.h"

#include "platform/ui/Images.h"

#include <QPainter>

NamedImageView::NamedImageView(const QString &imageName, QWidget *parent) : QWidget(parent), m_imageName(imageName)
{
}

void NamedImageView::setImageName(const QString &imageName)
{
    m_imageName = imageName;
    update();
}

void NamedImageView::paintEvent(QPaintEvent *)
{
    // A zero-sized view paints nothing, so no image is asked for at size zero.
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), Images::imageNamed(m_imageName, size()));
}
