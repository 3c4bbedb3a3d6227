#pragma once

#include "platform/camera/Camera.h"

// The camera through Qt Multimedia: the system's default video input.
class QtCamera : public Camera
{
public:
    bool isAvailable() const override;
    std::unique_ptr<CameraSource> makeSource() override;
};
