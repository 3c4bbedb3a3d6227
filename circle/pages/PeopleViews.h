#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class Button;
class FittedLabel;
class QFont;
class QLabel;
class QWidget;
class URLImageView;

// The views the people pages and the comment and message rows build again
// and again: plain-text labels of the system font, rounded picture buttons,
// filled bands (round avatars come from CircleCellViews). Service texts go
// into plain-text labels (never guessed rich text).
namespace PeopleViews {

QFont systemFont(int pixelSize, bool bold = false);
// Line height of the system font of that size.
int lineHeight(int pixelSize);
QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour = Qt::gray,
              const QString &text = QString());
// The same, its text fitted to its width on at most `lines` lines (FittedLabel).
FittedLabel *fittedLabel(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour, int lines = 1);
// Loads the avatar at `address`; an empty one shows the view's placeholder.
void loadAvatar(URLImageView *view, const QString &address);
// A button with a white title, corner radius 18 and normal / highlighted pictures.
Button *pictureButton(QWidget *parent, const QRect &frame, const QString &title, const QString &normal,
                      const QString &highlighted);
// A filled rectangle (shades, lines, bands).
QWidget *filled(QWidget *parent, const QRect &frame, const QColor &colour);

} // namespace PeopleViews
