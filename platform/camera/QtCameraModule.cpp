#include "platform/camera/QtCameraModule.h"

#include "platform/camera/CameraSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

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
    : m_paths(std::move(paths))
{
}

// The module stays loaded: its code runs the camera this object deletes.
QtCameraModule::~QtCameraModule() = default;

bool QtCameraModule::load() const
{
    if (m_tried)
        return m_camera != nullptr;
    m_tried = true;
    QStringList reasons;
    for (const QString &path : m_paths) {
        QLibrary library(path);
        const auto make = library.load() ? reinterpret_cast<Maker>(library.resolve(kMakerName)) : nullptr;
        if (make) {
            m_camera.reset(make());
            return true;
        }
        reasons << library.errorString();
    }
    m_problem = reasons.join(QStringLiteral("; "));
    std::fprintf(stderr, "pacelet: no camera, its module cannot be loaded: %s\n", qPrintable(m_problem));
    return false;
}

bool QtCameraModule::isAvailable() const { return load() && m_camera->isAvailable(); }

std::unique_ptr<CameraSource> QtCameraModule::makeSource() { return load() ? m_camera->makeSource() : nullptr; }
