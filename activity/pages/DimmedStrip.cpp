/*
 * Paints its whole rectangle as a borderless, optionally rounded box in HomeRowStyle's dimmed
 * black over a translucent background, so what lies underneath shows through.
 */
#include "activity/pages/DimmedStrip.h"

#include "activity/pages/HomeRowStyle.h"

#include <QPainter>

DimmedStrip::DimmedStrip(QWidget *parent, qreal cornerRadius)
    : QWidget(parent)
    , m_radius(cornerRadius)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DimmedStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HomeRowStyle::dimmed(Qt::black));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
