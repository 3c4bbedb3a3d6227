#pragma once

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

class DSStatusPhotoView;
class PhotoBrowser;

// A moment's pictures under its text: up to six square thumbnails, three to
// a row (two for four pictures). A tap opens the photo browser on the full
// pictures at the tapped one.
class DSStatusPhotosView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 6;
    static constexpr int kPhotoSide = 80;
    static constexpr int kPhotoPitch = 85;

    explicit DSStatusPhotosView(const QRect &frame, QWidget *parent = nullptr);

    QStringList picUrls() const { return m_picUrls; }
    void setPicUrls(const QStringList &urls);
    QList<DSStatusPhotoView *> photoViews() const { return m_photoViews; }
    static QSizeF sizeWithPhotosCount(qsizetype count);
    static int columnsFor(qsizetype count);

    // Opens the browser on the shown pictures of `views` at `tapped`.
    static PhotoBrowser *openBrowser(const QList<DSStatusPhotoView *> &views, const QStringList &urls, int tapped);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void statusPhotoOnTap(int tag);

    QStringList m_picUrls;
    QList<DSStatusPhotoView *> m_photoViews;
};
