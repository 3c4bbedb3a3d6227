/*
 * Free helpers that make child widgets already placed in a frame, with a pixel-sized system font
 * and a text colour set in the palette. Each returns the new widget, which its parent owns.
 */
#include "circle/pages/PeopleViews.h"

#include "platform/ui/Button.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFontMetrics>
#include <QLabel>

namespace PeopleViews {

QFont systemFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Always measures the regular weight, because systemFont's bold defaults to false.
int lineHeight(int pixelSize)
{
    return QFontMetrics(systemFont(pixelSize)).height();
}

namespace {

// Shared by label and fittedLabel. It sets frame and font, and colours only the WindowText role,
// so the background keeps the palette the view already had.
template <typename View>
View *placed(View *view, const QRect &frame, int pixelSize, const QColor &colour)
{
    view->setGeometry(frame);
    view->setFont(systemFont(pixelSize));
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, colour);
    view->setPalette(palette);
    return view;
}

} // namespace

QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour, const QString &text)
{
    return placed(new Label(text, parent), frame, pixelSize, colour);
}

FittedLabel *fittedLabel(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour, int lines)
{
    return placed(new FittedLabel(parent, lines), frame, pixelSize, colour);
}

void loadAvatar(URLImageView *view, const QString &address)
{
    // An empty address shows the placeholder: a reused row must not keep
    // the picture of the user it showed before.
    view->setImageWithURL(QUrl(address), view->placeholderImage());
}

// The title is white whatever the pictures are; the two states differ only in their background
// image.
Button *pictureButton(QWidget *parent, const QRect &frame, const QString &title, const QString &normal,
                      const QString &highlighted)
{
    auto *button = new Button(parent);
    button->setGeometry(frame);
    button->setText(title);
    button->setTitleColor(Qt::white);
    button->setCornerRadius(18);
    button->setBackgroundImage(normal, Button::Normal);
    button->setBackgroundImage(highlighted, Button::Highlighted);
    return button;
}

// Without autoFillBackground the Window colour is never painted and the widget stays see-through
// over its parent.
QWidget *filled(QWidget *parent, const QRect &frame, const QColor &colour)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}

} // namespace PeopleViews
