/*
 * Reads and writes single parts of a widget's geometry as real numbers. Each setter passes the
 * current geometry, with one part replaced, to setFrame, which rounds it and applies it in one
 * setGeometry call.
 */
#include "ui/Frame.h"

#include <QWidget>

#include <cmath>

namespace {

// std::lround rounds halves away from zero: 2.5 gives 3, −2.5 gives −3.
int whole(qreal points) { return int(std::lround(points)); }

void setFrame(QWidget *view, qreal x, qreal y, qreal width, qreal height)
{
    // Negative sizes are clamped to 0 after rounding.
    view->setGeometry(whole(x), whole(y), std::max(0, whole(width)), std::max(0, whole(height)));
}

} // namespace

namespace Frame {

qreal left(const QWidget *view) { return view->x(); }
qreal right(const QWidget *view) { return view->x() + view->width(); }
qreal top(const QWidget *view) { return view->y(); }
qreal buttom(const QWidget *view) { return view->y() + view->height(); }

qreal x(const QWidget *view) { return view->x(); }
qreal y(const QWidget *view) { return view->y(); }
qreal width(const QWidget *view) { return view->width(); }
qreal height(const QWidget *view) { return view->height(); }
QSizeF size(const QWidget *view) { return view->size(); }
// The centre of a frame is its origin plus half its size, which a QRect's
// integer center() rounds down.
qreal centerX(const QWidget *view) { return view->x() + view->width() / 2.0; }
qreal centerY(const QWidget *view) { return view->y() + view->height() / 2.0; }

void setX(QWidget *view, qreal value) { setFrame(view, value, view->y(), view->width(), view->height()); }
void setY(QWidget *view, qreal value) { setFrame(view, view->x(), value, view->width(), view->height()); }
void setWidth(QWidget *view, qreal value) { setFrame(view, view->x(), view->y(), value, view->height()); }
void setHeight(QWidget *view, qreal value) { setFrame(view, view->x(), view->y(), view->width(), value); }
void setSize(QWidget *view, const QSizeF &value) { setFrame(view, view->x(), view->y(), value.width(), value.height()); }

void setCenterX(QWidget *view, qreal value)
{
    // The origin is the centre minus half the width, rounded afterwards: width 50 and centre 100
    // give x 75, while width 51 gives 74.5, rounded to 75, a centre of 100.5.
    setFrame(view, value - view->width() / 2.0, view->y(), view->width(), view->height());
}

void setCenterY(QWidget *view, qreal value)
{
    setFrame(view, view->x(), value - view->height() / 2.0, view->width(), view->height());
}

} // namespace Frame
