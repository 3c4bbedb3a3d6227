/*
 * Builds the pieces that the competition card and the award view share, each as a child of the
 * given parent: a system-font label at a pixel size, the square competition picture, the like
 * heart under it and the like count beside the heart. Each piece is placed from the frame of the
 * piece it follows, so the picture comes first, then the heart, then the count.
 */
#include "ranking/pages/GameViewParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"

#include <QLabel>

QLabel *GameViewParts::label(QWidget *parent, const QRect &frame, const QString &text, int pixelSize,
                             Qt::Alignment alignment)
{
    // The pixel size is set on a copy of the label's own font, so its family and weight are kept.
    auto *label = new Label(text, parent);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

URLImageView *GameViewParts::picture(QWidget *parent, int side)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(10, 5, side, side);
    view->setContentMode(URLImageView::ScaleAspectFill);
    // The placeholder is scaled to the picture's own side, so a later image load has something to
    // fall back on.
    view->setPlaceholderImage(Images::imageNamed(kPicturePlaceholder, QSize(side, side)));
    view->setImage(view->placeholderImage());
    return view;
}

Button *GameViewParts::heart(QWidget *parent, const URLImageView *picture)
{
    auto *button = new Button(parent);
    // Frame::buttom gives the picture's bottom edge; the 20-square heart sits 5 below it at the
    // picture's left edge of 10.
    button->setGeometry(10, int(Frame::buttom(picture)) + 5, 20, 20);
    button->setBackgroundImage(kHeartImage, Button::Normal);
    button->setBackgroundImage(kLikedHeartImage, Button::Disabled);
    return button;
}

QLabel *GameViewParts::likeLabel(QWidget *parent, const Button *heart)
{
    // The label starts 5 right of the heart, on the heart's top line, 100 wide and 25 high, which
    // is a little taller than the 20-high heart.
    return label(parent, QRect(int(Frame::right(heart)) + 5, int(Frame::top(heart)), 100, 25),
                 QStringLiteral("11111人喜欢"), kLikeFontSize);
}
