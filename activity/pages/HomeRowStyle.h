#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class URLImageView;

// Fonts and colours shared by the Home tab's rows. Sizes are in points of
// the phone screen, which are the widgets' pixels.
namespace HomeRowStyle {

inline const QColor kOrange(255, 127, 0);
inline const QColor kGrey(128, 128, 128);
inline const QColor kLightGrey(170, 170, 170);

// The tall condensed face of the step figures ("Steelfish", else the closest
// condensed face installed).
QFont steelfish(int size);
// The same face for figures (digits, "." and "-"), which it holds all of:
// drawn as steelfish draws them, with no fallback faces looked up.
QFont steelfishFigures(int size);
// The font that draws `text` as steelfish draws it: a text of Han characters
// only goes straight to the face steelfish falls back to for them.
QFont steelfishFor(const QString &text, int size);
// The narrow face of the segment times ("ArialNarrow", else a look-alike).
QFont arialNarrow(int size);
QFont system(int size);

// The rows' views are placed at fixed frames and draw no background.
QLabel *label(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment alignment,
              const QString &text = QString());
// An image view showing the named image at the frame's size.
URLImageView *imageView(QWidget *parent, const QString &imageName, const QRect &frame);
// `color` or `image` as they show through a view drawn at kDimmedOpacity.
QColor dimmed(const QColor &color);
QPixmap dimmed(const QPixmap &image);
inline constexpr qreal kDimmedOpacity = 0.6;

} // namespace HomeRowStyle
