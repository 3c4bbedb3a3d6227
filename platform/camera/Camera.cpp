#include "platform/camera/Camera.h"

#include "platform/camera/QtCameraModule.h"
#include "platform/core/SharedService.h"

// Both the shared instance and its replacement go through SharedService, keyed on Camera and
// QtCameraModule.
Camera &Camera::shared() { return SharedService<Camera, QtCameraModule>::instance(); }

void Camera::setShared(std::unique_ptr<Camera> camera)
{
    SharedService<Camera, QtCameraModule>::replace(std::move(camera));
}
