#pragma once

#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QPointer>


// One square thumbnail of a moment's or an album's pictures: loads the
// picture's 150 × 150 crop, showing "CircleDownImgD" until it arrives, with
// the badge in its bottom-right corner.
class DSStatusPhotoView : public URLImageView
{
    Q_OBJECT
public:
    explicit DSStatusPhotoView(const QRect &frame, QWidget *parent = nullptr);

    QString photo() const { return m_photo; }
    void setPhoto(const QString &photo);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QLabel *gifView() const { return m_gifView; }
    // Puts the badge in the bottom-right corner.
    void layoutSubviews();

signals:
    void tapped(int tag);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_photo;
    int m_tag = 0;
    QPointer<QLabel> m_gifView;
    bool m_pressed = false;
};
