#include "circle/MomentTextFont.h"

#include <QFontMetricsF>
#include <QHash>

QFont MomentTextFont::font()
{
    QFont font;
    font.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(kPixelSize);
    font.setKerning(false);
    return font;
}

MomentWidthMeasure MomentTextFont::widthMeasure()
{
    return [](QStringView cluster) {
        thread_local QFontMetricsF metrics(font());
        // Most clusters are one unit (a Chinese character, a letter): their
        // widths are found without making a string of them, which a feed
        // that sets the text of every row it shows does for each character.
        thread_local QHash<char16_t, qreal> units;
        if (cluster.size() == 1) {
            const char16_t unit = cluster.front().unicode();
            auto found = units.constFind(unit);
            if (found == units.cend())
                found = units.insert(unit, metrics.horizontalAdvance(QString(cluster.front())));
            return *found;
        }
        thread_local QHash<QString, qreal> widths;
        const QString key = cluster.toString();
        auto found = widths.constFind(key);
        if (found != widths.cend())
            return *found;
        const qreal width = metrics.horizontalAdvance(key);
        widths.insert(key, width);
        return width;
    };
}
