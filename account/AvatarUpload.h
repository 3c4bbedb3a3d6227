#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

// The avatar change once a picture is chosen: half a second later a
// 200 × 200 thumbnail is written to Documents/selfPhoto.jpg and uploaded to
// "FileUpload.action.do". Only a reply that ProfileReply::changed takes sets
// `headImgUrl` to the picture's address on the host; then `stored` carries
// the thumbnail. The half-second wait and the reply belong to the
// application: a picture is uploaded even when the page has gone. A reply to
// an upload older than one already stored changes nothing. The picture is the
// user's who chose it: a logout at any step (the wait, the thumbnail, the
// post) lets it go on to the host under that user, as an album photo does,
// and nothing of it is written here after the logout (no file, no address,
// no signal).
class AvatarUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;
    static constexpr int kSide = 200;

    explicit AvatarUpload(QObject *parent = nullptr);

    // Documents/selfPhoto.jpg, the local copy of the user's avatar.
    static QString selfPhotoPath();
    // Scaled to fit and centred on a clear bitmap of exactly `size`.
    static QImage thumbnailWithImageWithoutScale(const QImage &image, const QSize &size);

    // The picker's picture: saved and sent kSaveDelayMs later.
    void pictureChosen(const QImage &image);
    // Writes the thumbnail (replacing the earlier copy) and sends it; both
    // off the GUI thread.
    void saveImage(const QImage &image);

signals:
    // The host took the picture and `headImgUrl` names it.
    void stored(const QImage &thumbnail);
    // The thumbnail could not be written, or the host did not take it.
    void failed();

private:
    // The thumbnail as JPEG file bytes, and the picture the post carries.
    struct Thumbnail
    {
        QByteArray jpeg;
        QByteArray picture;
    };
    static std::optional<Thumbnail> thumbnailFiles(const QImage &image);
    static bool writeThumbnail(const QString &path, const QByteArray &jpeg);
    // Who chose the picture: the user and their session.
    struct Chooser
    {
        qint64 userId = 0;
        quint64 session = 0;
        static Chooser current();
        bool stillLoggedIn() const;
    };
    // Writes and sends upload number `upload`; `self` may be gone.
    static void save(QPointer<AvatarUpload> self, quint64 upload, const QImage &image, const Chooser &chooser);
    // Sends upload number `upload`, the picture whose file is at `path`;
    // `self` may be gone.
    static void uploadImageWithImage(QPointer<AvatarUpload> self, quint64 upload, const QString &path,
                                     const QByteArray &picture, const Chooser &chooser);

    quint64 m_lastUpload = 0;
    quint64 m_stored = 0;
};
