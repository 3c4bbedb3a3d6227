/*
 * Answers camera questions from Qt Multimedia's device list and builds sources on the default
 * video input; the exported function makes one for the module loader.
 */
#include "platform/camera/QtCamera.h"

#include "platform/camera/QtCameraSource.h"

#include <QMediaDevices>

bool QtCamera::isAvailable() const { return !QMediaDevices::videoInputs().isEmpty(); }

std::unique_ptr<CameraSource> QtCamera::makeSource()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // No default input means no source, even if isAvailable said otherwise.
    if (device.isNull())
        return nullptr;
    return std::make_unique<QtCameraSource>(device);
}

// What QtCameraModule looks up in this module.
extern "C" Q_DECL_EXPORT Camera *paceletMakeQtCamera() { return new QtCamera; }
