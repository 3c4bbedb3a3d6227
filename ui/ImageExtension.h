#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// Image operations of the pages and widgets.
namespace ImageExtension {

// The named image of the app package, preferring its "_os7" variant (the
// look of the current system) when the package has one.
QPixmap imageWithName(const QString &name);
// An image of 1 x 1 point filled with the colour; drawn stretched, it fills
// a button's background.
QPixmap imageWithColor(const QColor &color);
// The image drawn into a new transparent image of `size`, filling it.
QPixmap scaleImageWithSize(const QPixmap &image, const QSize &size);

} // namespace ImageExtension
