#include "platform/camera/QtCameraModule.h"

#include "platform/camera/CameraSource.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// The module's one exported function: a new QtCamera, owned by the caller.
constexpr char kMakerName[] = "paceletMakeQtCamera";
using Maker = Camera *(*)();

QStringList defaultPaths()
{
    const QString built = QStringLiteral(PACELET_CAMERA_MODULE);
    return {QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(built).fileName(), built};
}

} // namespace

QtCameraModule::QtCameraModule()
    : QtCameraModule(defaultPaths())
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
    if (const auto make = reinterpret_cast<Maker>(m_module.resolve())) {
        m_camera.reset(make());
        return true;
    }
    std::fprintf(stderr, "pacelet: no camera, its module cannot be loaded: %s\n", qPrintable(m_module.problem()));
    return false;
}

bool QtCameraModule::isAvailable() const { return load() && m_camera->isAvailable(); }

std::unique_ptr<CameraSource> QtCameraModule::makeSource() { return load() ? m_camera->makeSource() : nullptr; }
