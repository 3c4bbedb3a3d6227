/*
 * Static helpers that build the social cells' labels and round avatars the same way and give fonts
 * by pixel size with their whole-pixel line height. Labels are the platform Label set to plain
 * text, with their colour held in the palette.
 */
#include "circle/pages/CircleCellViews.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

QFont CircleCellViews::systemFont(int points)
{
    QFont font;
    // Only the size changes on a default font, and it is set in pixels.
    font.setPixelSize(points);
    return font;
}

int CircleCellViews::lineHeight(const QFont &font)
{
    // Rounded up so a label of this height does not cut the line; for example, 17.2 gives 18.
    return int(std::ceil(QFontMetricsF(font).height()));
}

QLabel *CircleCellViews::label(QWidget *parent, const QRect &frame, const QColor &color, const QFont &font)
{
    auto *label = new Label(parent);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    // A font equal to the default leaves the label's own inherited font untouched.
    if (font != QFont())
        label->setFont(font);
    QPalette palette = label->palette();
    // The colour goes into the WindowText role, which a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

URLImageView *CircleCellViews::avatar(QWidget *parent, const QRect &frame)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(URLImageView::ScaleAspectFill);
    view->setPlaceholderImage(Images::imageNamed(QStringLiteral("avatarD"), frame.size()));
    // The placeholder shows at once until a loaded picture replaces it.
    view->setImage(view->placeholderImage());
    view->setCornerRadius(frame.width() / 2.0);
    return view;
}
