#include "activity/pages/HomeRowStyle.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// The installed ones of `family` and its look-alikes, in that order.
QStringList installedOf(const QString &family, const QStringList &lookAlikes)
{
    // A missing name is left out, as Qt would only skip it after working out
    // a list of fallbacks for it. Only an installed family has styles.
    QStringList families;
    for (const QString &name : QStringList{family} + lookAlikes) {
        if (!QFontDatabase::styles(name).isEmpty())
            families << name;
    }
    return families;
}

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
    // face.
    QFont font;
    font.setFamilies(installedOf(family, lookAlikes) + font.families());
    font.setPixelSize(size);
    return font;
}

const QString kSteelfish = QStringLiteral("Steelfish");
const QStringList kSteelfishLookAlikes{QStringLiteral("Bebas Neue"), QStringLiteral("DejaVu Sans Condensed")};

bool allHan(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.script() == QChar::Script_Han;
    });
}

} // namespace

namespace HomeRowStyle {

QFont steelfish(int size)
{
    return face(kSteelfish, kSteelfishLookAlikes, size);
}

QFont steelfishFigures(int size)
{
    // One family and no fallbacks behind it: Qt asks fontconfig for a sorted
    // list of every installed face for each script a font with fallback
    // families draws, and figures need none.
    const QStringList installed = installedOf(kSteelfish, kSteelfishLookAlikes);
    if (installed.isEmpty())
        return steelfish(size);
    QFont font;
    font.setFamilies({installed.first()});
    font.setPixelSize(size);
    return font;
}

QFont steelfishFor(const QString &text, int size)
{
    // The condensed faces have no Han characters: the steelfish face draws
    // them in the app's Chinese face, its first fallback. Named directly,
    // that face draws them alike, without the fallbacks' list.
    if (!allHan(text))
        return steelfish(size);
    QFont font;
    font.setPixelSize(size);
    return font;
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
