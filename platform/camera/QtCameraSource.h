#pragma once

#include "platform/camera/CameraSource.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMutex>
#include <QVideoFrame>
#include <QVideoSink>

// One camera device through Qt Multimedia: a capture session with a video
// sink for the live picture and an image capture for stills. The sink may
// report frames on a thread of the media backend; the newest one is kept and
// handed out on the main thread once per turn of its event loop.
class QtCameraSource : public CameraSource
{
    Q_OBJECT
public:
    explicit QtCameraSource(const QCameraDevice &device);
    ~QtCameraSource() override;

    void start() override;
    void stop() override;
    bool isActive() const override;
    void captureStill() override;

private:
    void frameArrived(const QVideoFrame &frame);
    void deliverFrame();

    QCamera m_camera;
    QImageCapture m_capture;
    QVideoSink m_sink;
    // Last, so it goes first and lets go of the camera, capture and sink.
    QMediaCaptureSession m_session;
    QMutex m_lock;
    QVideoFrame m_newest;
    bool m_deliveryQueued = false;
};
