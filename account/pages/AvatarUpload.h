#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// The avatar change: an action sheet (camera or library), the picker with
// editing, then half a second later a 200 × 200 thumbnail written to
// Documents/selfPhoto.jpg and uploaded to "FileUpload.action.do". Only a
// reply that is a JSON object with RetCode 0 sets `headImgUrl` to the
// picture's address on the host; then `stored` runs with the thumbnail.
class AvatarUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;
    static constexpr int kSide = 200;

    explicit AvatarUpload(QWidget *presenter, std::function<void(const QImage &)> stored);

    void setHeaderImage();
    void pickFrom(int sheetButton);
    void saveImage(const QImage &image);
    // Scaled to fit and centred on a clear bitmap of exactly `size`.
    static QImage thumbnailWithImageWithoutScale(const QImage &image, const QSize &size);
    void uploadImageWithImage(const QString &path);

private:
    QPointer<QWidget> m_presenter;
    std::function<void(const QImage &)> m_stored;
};
