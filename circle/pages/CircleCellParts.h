#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QWidget;
class URLImageView;

// The views the circle's rows are built of: plain-text labels (service and
// user texts never read as rich text) and round avatars.
namespace CircleCellParts {

QFont systemFont(int pixelSize);
// A plain-text label of that font and colour at `frame`.
QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &color = Qt::black);
// A 40 × 40 round avatar showing "avatarD" until its picture arrives.
URLImageView *avatar(QWidget *parent, const QRect &frame);
// The line height of the font of that size.
int lineHeight(int pixelSize);

} // namespace CircleCellParts
