#include "activity/pages/HomeRowStyle.h"

#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QPainter>

namespace {

QFont face(const QString &family, const QStringList &lookAlikes, int size)
{
    // Substitutes are looked up only when the family itself is missing.
    if (QFont::substitutes(family).isEmpty())
        QFont::insertSubstitutions(family, lookAlikes);
    QFont font(family);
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
    auto *view = new QLabel(text, parent);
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
