#include "platform/ui/Images.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

QString findPath(const QString &name)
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

// A picture as drawn: its name, size and the screen's pixel ratio.
struct DrawnKey
{
    QString name;
    QSize size;
    qreal ratio;

    bool operator==(const DrawnKey &other) const
    {
        return name == other.name && size == other.size && ratio == other.ratio;
    }
};

size_t qHash(const DrawnKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.ratio);
}

// Names and sizes asked for are few; the table starts again past this.
constexpr qsizetype kMaxDrawn = 4096;

} // namespace

QString Images::pathFor(const QString &name)
{
    // The pictures are compiled in and never change while the app runs: each
    // name is looked up in the resources once, not on every paint.
    // Names built from others' text (emotion codes) are many: the table
    // starts again rather than grow without end.
    constexpr qsizetype kMaxNames = 2048;
    static QMutex lock;
    static QHash<QString, QString> paths;
    const QMutexLocker locker(&lock);
    if (paths.size() >= kMaxNames)
        paths.clear();
    auto found = paths.constFind(name);
    if (found == paths.constEnd())
        found = paths.insert(name, findPath(name));
    return *found;
}

bool Images::exists(const QString &name)
{
    return !pathFor(name).isEmpty();
}

QPixmap Images::imageNamed(const QString &name, const QSize &size)
{
    // Views ask on every paint: a picture drawn before is found by its name
    // and size, without a key text made for each look-up.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const DrawnKey key{name, size, ratio};
    static QHash<DrawnKey, QPixmapCache::Key> drawn;
    QPixmap cached;
    if (const auto found = drawn.constFind(key); found != drawn.cend() && QPixmapCache::find(*found, &cached))
        return cached;
    const QString path = pathFor(name);
    if (path.isEmpty())
        return QPixmap();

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
    if (drawn.size() >= kMaxDrawn)
        drawn.clear();
    drawn.insert(key, QPixmapCache::insert(image));
    return image;
}
