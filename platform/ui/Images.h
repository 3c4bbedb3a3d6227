#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Named images of the app package, from the resource folder :/images. A name
// may carry its extension ("logo.png") or not ("homeHomeD_icon"); SVG images
// are drawn at the size asked for (their own size when none is given).
class Images
{
public:
    static QPixmap imageNamed(const QString &name, const QSize &size = QSize());
    static bool exists(const QString &name);

private:
    static QString pathFor(const QString &name);
};
