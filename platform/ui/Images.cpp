#include "platform/ui/Images.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

QString Images::pathFor(const QString &name)
{
    const QString base = QStringLiteral(":/images/") + name;
    if (QFile::exists(base))
        return base;
    QString stem = name;
    const int dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        stem.truncate(dot);
    for (const char *ext : {".svg", ".png", ".jpg"}) {
        const QString path = QStringLiteral(":/images/") + stem + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

bool Images::exists(const QString &name)
{
    return !pathFor(name).isEmpty();
}

QPixmap Images::imageNamed(const QString &name, const QSize &size)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return QPixmap();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QPixmap image;
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        const QSize logical = size.isValid() ? size : renderer.defaultSize();
        image = QPixmap(logical * ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(ratio);
    } else {
        image.load(path);
        if (size.isValid())
            image = image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(size.isValid() ? ratio : 1.0);
    }
    QPixmapCache::insert(key, image);
    return image;
}
