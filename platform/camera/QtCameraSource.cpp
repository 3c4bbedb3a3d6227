/*
 * Wires one camera, an image capture and a video sink into a capture session and relays their
 * stills and errors as the source's signals. Frames reach frameArrived on whatever thread the sink
 * reports them, are kept under m_lock, and at most one queued deliverFrame hands the newest to the
 * main thread.
 */
#include "platform/camera/QtCameraSource.h"

#include <QMutexLocker>

QtCameraSource::QtCameraSource(const QCameraDevice &device)
    : m_camera(device)
{
    m_session.setCamera(&m_camera);
    m_session.setImageCapture(&m_capture);
    m_session.setVideoSink(&m_sink);
    // Direct, so each frame is taken on the sink's thread instead of being queued one by one.
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &QtCameraSource::frameArrived, Qt::DirectConnection);
    connect(&m_capture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage &still) { emit stillCaptured(still); });
    connect(&m_capture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &reason) { emit failed(reason); });
    connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &reason) {
        emit failed(reason);
    });
}

QtCameraSource::~QtCameraSource()
{
    // No frame of the backend reaches a source on its way out.
    disconnect(&m_sink, nullptr, this, nullptr);
    m_camera.stop();
}

void QtCameraSource::start() { m_camera.start(); }

void QtCameraSource::stop() { m_camera.stop(); }

bool QtCameraSource::isActive() const { return m_camera.isActive(); }

void QtCameraSource::captureStill()
{
    // Fails at once here, not on the next turn.
    if (!m_camera.isActive() || !m_capture.isReadyForCapture()) {
        emit failed(QStringLiteral("camera not ready"));
        return;
    }
    m_capture.capture();
}

void QtCameraSource::frameArrived(const QVideoFrame &frame)
{
    QMutexLocker locker(&m_lock);
    m_newest = frame;
    // A delivery already pending just gets the newer frame: three frames before the main thread
    // turns give one frameReady, with the third.
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, &QtCameraSource::deliverFrame, Qt::QueuedConnection);
}

void QtCameraSource::deliverFrame()
{
    QVideoFrame frame;
    {
        QMutexLocker locker(&m_lock);
        frame = m_newest;
        // Emptied, so a delivery with nothing new emits nothing.
        m_newest = QVideoFrame();
        m_deliveryQueued = false;
    }
    // Frames that were queued before a stop are dropped.
    if (!frame.isValid() || !m_camera.isActive())
        return;
    const QImage image = frame.toImage();
    if (!image.isNull())
        emit frameReady(image);
}
