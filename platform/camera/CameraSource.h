#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// The live picture of a camera and its stills. Frames arrive on the main
// thread while the source runs; a busy receiver gets the newest frame, never
// a queue of old ones.
class CameraSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Takes a still of a running source: stillCaptured or failed follows.
    virtual void captureStill() = 0;

signals:
    void frameReady(const QImage &frame);
    void stillCaptured(const QImage &still);
    void failed(const QString &reason);
};
