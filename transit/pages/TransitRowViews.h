#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;
class URLImageView;

// The views both record rows are built from: labels in the system font at a
// point size, and the 40-point icon.
namespace TransitRowViews {
inline const QColor kLightGrey(170, 170, 170);
// A label at (x, y), `width` wide and one line of its font high.
QLabel *label(QWidget *parent, int x, int y, int width, int pointSize, const QString &text,
              const QColor &color = Qt::black, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
int lineHeight(int pointSize);
URLImageView *icon(QWidget *parent, const QString &name);
void setIcon(URLImageView *view, const QString &name);
} // namespace TransitRowViews
