#pragma once

#include <QList>
#include <QScrollArea>
#include <QSizeF>
#include <QStringList>

class DSStatusPhotoView;

// A user's album as one sideways-scrolling row of up to six thumbnails,
// moved by a sideways drag or the wheel. The owner sets the content size; a
// tap opens the photo browser as the moment grid does.
class WBStatusPhotosView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 6;
    static constexpr int kPhotoSide = 80;
    static constexpr int kPhotoPitch = 85;

    explicit WBStatusPhotosView(const QRect &frame, QWidget *parent = nullptr);

    QStringList picUrls() const { return m_picUrls; }
    void setPicUrls(const QStringList &urls);
    void setContentSize(const QSize &size);
    QList<DSStatusPhotoView *> photoViews() const { return m_photoViews; }
    static QSizeF sizeWithPhotosCount(qsizetype count);

private:
    void wbstatusPhotoOnTap(int tag);

    QStringList m_picUrls;
    QList<DSStatusPhotoView *> m_photoViews;
};
