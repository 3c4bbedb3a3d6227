#pragma once

#include "platform/camera/Camera.h"
#include "platform/core/ModuleLoader.h"

#include <QString>
#include <QStringList>

#include <memory>

// The system's camera through Qt Multimedia (QtCamera), which lives in a
// module of its own: the module is loaded the first time the camera is asked
// about, so that Qt Multimedia and the libraries it brings are not loaded at
// every start of the app. A module that cannot be loaded makes a device
// without a camera (the pages then say so and offer the files); why it could
// not is told once on standard error.
class QtCameraModule : public Camera
{
public:
    // The module beside the program, else the one the build made.
    QtCameraModule();
    // The first of `paths` that loads.
    explicit QtCameraModule(QStringList paths);
    ~QtCameraModule() override;

    bool isAvailable() const override;
    std::unique_ptr<CameraSource> makeSource() override;

    // Whether the module is loaded, loading it when it was not tried yet.
    bool load() const;
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const { return m_module.problem(); }

private:
    mutable ModuleLoader m_module;
    mutable bool m_tried = false;
    mutable std::unique_ptr<Camera> m_camera;
};
