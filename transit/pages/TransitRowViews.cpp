/*
 * Builds the shared pieces of record rows: labels sized from a pixel font size, and a fixed-place
 * icon. A label's height comes from lineHeight, which measures the same font the label is given,
 * so each label is one line of its text high.
 */
#include "transit/pages/TransitRowViews.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// A default font with only the pixel size changed; label and lineHeight both build it this way, so
// measured and drawn heights agree.
QFont systemFont(int pointSize)
{
    QFont font;
    font.setPixelSize(pointSize);
    return font;
}

} // namespace

namespace TransitRowViews {

int lineHeight(int pointSize)
{
    return QFontMetrics(systemFont(pointSize)).height();
}

QLabel *label(QWidget *parent, int x, int y, int width, int pointSize, const QString &text, const QColor &color,
              Qt::Alignment alignment)
{
    auto *label = new Label(text, parent);
    label->setFont(systemFont(pointSize));
    label->setGeometry(x, y, width, lineHeight(pointSize));
    label->setAlignment(alignment);
    // The text colour goes through the palette's WindowText role, which QLabel paints its text
    // with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

URLImageView *icon(QWidget *parent, const QString &name)
{
    auto *view = new URLImageView(parent);
    // The 40 × 40 size is set before setIcon runs, because setIcon asks for an image at the view's
    // current size.
    view->setGeometry(10, 20, 40, 40);
    view->setContentMode(URLImageView::ScaleAspectFit);
    setIcon(view, name);
    return view;
}

void setIcon(URLImageView *view, const QString &name)
{
    // The image is requested at the view's present size, so call this again after resizing the
    // view.
    view->setImage(Images::imageNamed(name, view->size()));
}

} // namespace TransitRowViews
