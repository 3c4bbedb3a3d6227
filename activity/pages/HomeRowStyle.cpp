#include "activity/pages/HomeRowStyle.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

namespace {

QFont face(const QString &family, const QStringList &lookAlikes, int size)
{
    // Substitutes are looked up only when the family itself is missing; a
    // font made from the family's name alone finds them too.
    if (QFont::substitutes(family).isEmpty())
        QFont::insertSubstitutions(family, lookAlikes);
    // The font names the installed ones of the family and its look-alikes,
    // ahead of the default's families: Qt tries substitutes only after every
    // named family, and the default's families give the characters these
    // faces lack (the Han characters beside the digits) the app's own Chinese
    // face. A missing name is left out, as Qt would only skip it after
    // working out a list of fallbacks for it.
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString &name : QStringList{family} + lookAlikes) {
        if (installed.contains(name, Qt::CaseInsensitive))
            families << name;
    }
    QFont font;
    font.setFamilies(families + font.families());
    font.setPixelSize(size);
    return font;
}

} // namespace

namespace HomeRowStyle {

QFont steelfish(int size)
{
    return face(QStringLiteral("Steelfish"),
                {QStringLiteral("Bebas Neue"), QStringLiteral("DejaVu Sans Condensed")}, size);
}

QFont arialNarrow(int size)
{
    return face(QStringLiteral("ArialNarrow"),
                {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                 QStringLiteral("DejaVu Sans Condensed")},
                size);
}

QFont system(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

QLabel *label(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment alignment, const QString &text)
{
    auto *view = new Label(text, parent);
    view->setFont(font);
    view->setAlignment(alignment);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    view->setPalette(palette);
    return view;
}

URLImageView *imageView(QWidget *parent, const QString &imageName, const QRect &frame)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setImage(Images::imageNamed(imageName, frame.size()));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

QColor dimmed(const QColor &color)
{
    QColor faded = color;
    faded.setAlphaF(color.alphaF() * kDimmedOpacity);
    return faded;
}

QPixmap dimmed(const QPixmap &image)
{
    QPixmap faded(image.size());
    faded.setDevicePixelRatio(image.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kDimmedOpacity);
    painter.drawPixmap(0, 0, image);
    return faded;
}

} // namespace HomeRowStyle
