#include "platform/camera/Camera.h"

#include "platform/camera/QtCamera.h"
#include "platform/core/SharedService.h"

Camera &Camera::shared() { return SharedService<Camera, QtCamera>::instance(); }

void Camera::setShared(std::unique_ptr<Camera> camera)
{
    SharedService<Camera, QtCamera>::replace(std::move(camera));
}
