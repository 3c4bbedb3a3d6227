#pragma once

#include "platform/core/Sandbox.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QWidget>

// Files of this machine that text from the host or another user may name: a
// picture and a stylesheet in a colour no page of the app draws, so a view
// that read one of them shows that colour somewhere.
namespace LocalFiles {

inline const QColor kColour(1, 2, 250);

// A picture of `side` square pixels in the colour, written to Documents;
// its absolute path.
inline QString picture(const QString &name = QStringLiteral("local.png"), int side = 30)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(kColour);
    const QString path = QDir(Sandbox::documents()).filePath(name);
    image.save(path);
    return path;
}

// A stylesheet, written to Documents, that paints every paragraph's
// background in the colour; its absolute path.
inline QString stylesheet(const QString &name = QStringLiteral("local.css"))
{
    const QString path = QDir(Sandbox::documents()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("p { background-color: %1; }").arg(kColour.name()).toUtf8());
    return path;
}

// Whether `widget`, drawn now, shows the colour anywhere.
inline bool shownIn(QWidget *widget)
{
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if (line[x] == kColour.rgb())
                return true;
    }
    return false;
}

} // namespace LocalFiles
