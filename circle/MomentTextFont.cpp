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
