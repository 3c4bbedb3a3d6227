#include "platform/camera/QtCameraModule.h"

#include "platform/camera/CameraSource.h"

namespace {

// The module's one exported function: a new QtCamera, owned by the caller.
constexpr char kMakerName[] = "paceletMakeQtCamera";
using Maker = Camera *(*)();

} // namespace

QtCameraModule::QtCameraModule()
    : QtCameraModule(ModuleLoader::pathsFor(QStringLiteral(PACELET_CAMERA_MODULE)))
{
}

QtCameraModule::QtCameraModule(QStringList paths)
    : m_module(std::move(paths), kMakerName)
{
}

// The module stays loaded: its code runs the camera this object deletes.
QtCameraModule::~QtCameraModule() = default;

bool QtCameraModule::load() const
{
    if (m_tried)
        return m_camera != nullptr;
    m_tried = true;
    if (const auto make = reinterpret_cast<Maker>(m_module.resolveOrTell("no camera"))) {
        m_camera.reset(make());
        return true;
    }
    return false;
}

bool QtCameraModule::isAvailable() const { return load() && m_camera->isAvailable(); }

std::unique_ptr<CameraSource> QtCameraModule::makeSource() { return load() ? m_camera->makeSource() : nullptr; }
