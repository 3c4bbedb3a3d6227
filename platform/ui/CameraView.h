#pragma once

#include <QImage>
#include <QMetaObject>
#include <QWidget>

class CameraSource;

// The live picture of a camera source, filling the view (cropped to keep its
// proportions, as a phone's camera view does). Black until the first frame.
class CameraView : public QWidget
{
    Q_OBJECT
public:
    explicit CameraView(QWidget *parent = nullptr);

    void setSource(CameraSource *source);
    // The frame showing; null before the first one.
    QImage frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void show(const QImage &frame);

    QMetaObject::Connection m_frames;
    QImage m_frame;
};
