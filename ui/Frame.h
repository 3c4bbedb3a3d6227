#pragma once

#include <QSizeF>

class QWidget;

// Frame accessors on views, as the pages lay out their views in code: all in
// points, on the view's frame in its parent's coordinates (or its centre).
// Each setter reads the current frame, replaces one part and writes it back
// whole. Widgets sit on whole points, so a set value is rounded.
namespace Frame {

qreal left(const QWidget *view);
qreal right(const QWidget *view);  // left + width
qreal top(const QWidget *view);
qreal buttom(const QWidget *view); // top + height (the bottom edge; spelled as the pages call it)

qreal x(const QWidget *view);
void setX(QWidget *view, qreal x);
qreal y(const QWidget *view);
void setY(QWidget *view, qreal y);
qreal width(const QWidget *view);
void setWidth(QWidget *view, qreal width);
qreal height(const QWidget *view);
void setHeight(QWidget *view, qreal height);
QSizeF size(const QWidget *view);
void setSize(QWidget *view, const QSizeF &size);
qreal centerX(const QWidget *view);
void setCenterX(QWidget *view, qreal centerX);
qreal centerY(const QWidget *view);
void setCenterY(QWidget *view, qreal centerY);

} // namespace Frame
