/*
 * Keeps plain text and its format ranges, and on each paint lays them out anew with QTextLayout at
 * the widget's width, drawing from the top in the set colour.
 */
#include "circle/pages/AttributedLabel.h"

#include <QPainter>
#include <QTextOption>

AttributedLabel::AttributedLabel(QWidget *parent)
    : QWidget(parent)
{
}

void AttributedLabel::setText(const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    m_text = text;
    m_formats = formats;
    update();
}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(m_formats);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        // Line creation stops once a line's bottom passes the widget's height; the line that
        // crosses it is still positioned and drawn, clipped at the widget's edge.
        if (y > height())
            break;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF());
}
