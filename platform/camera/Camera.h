#pragma once

#include <memory>

class CameraSource;

// The device's camera: whether one exists, and sources on it for the pages
// that show its live picture. Asking opens nothing; a source opens the camera
// when started and lets it go when stopped or deleted, so the camera is held
// only while a page that shows it is up.
class Camera
{
public:
    virtual ~Camera() = default;
    virtual bool isAvailable() const = 0;
    // A new, stopped source; none when the device has no camera.
    virtual std::unique_ptr<CameraSource> makeSource() = 0;

    static Camera &shared();
    static void setShared(std::unique_ptr<Camera> camera);
};
