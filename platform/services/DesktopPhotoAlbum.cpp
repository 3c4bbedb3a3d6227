/*
 * Saves images on the desktop as new PNG files in the pictures folder. saveImage writes the file
 * at once and defers only the completion.
 */
#include "platform/services/DesktopPhotoAlbum.h"

#include "platform/core/Clock.h"
#include "platform/core/SharedService.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

PhotoAlbum &PhotoAlbum::shared() { return SharedService<PhotoAlbum, DesktopPhotoAlbum>::instance(); }
void PhotoAlbum::setShared(std::unique_ptr<PhotoAlbum> album)
{
    SharedService<PhotoAlbum, DesktopPhotoAlbum>::replace(std::move(album));
}

QString DesktopPhotoAlbum::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

namespace {

bool saveNew(const QImage &image)
{
    const QString dir = DesktopPhotoAlbum::folder();
    // Fails on a null image, when the platform names no pictures folder, or when that folder
    // cannot be made.
    if (image.isNull() || dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    const QString stem = dir + QStringLiteral("/Pacelet ") + Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString path = stem + QStringLiteral(".png");
    // Never overwrites a file: if "<stem>.png" exists it tries "<stem> (2).png", then "(3)", and
    // so on.
    for (int n = 2; QFile::exists(path); ++n)
        path = QStringLiteral("%1 (%2).png").arg(stem).arg(n);
    QSaveFile file(path);
    // QSaveFile writes to another file first and commit renames it, so a failed save leaves no
    // partial file under the chosen name.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

} // namespace

void DesktopPhotoAlbum::saveImage(const QImage &image, Completion done)
{
    const bool saved = saveNew(image);
    // As on the phone, the completion comes after the call has returned.
    QTimer::singleShot(0, [done = std::move(done), saved] {
        if (done)
            done(saved);
    });
}
