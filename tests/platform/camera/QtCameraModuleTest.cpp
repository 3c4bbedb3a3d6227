#include "platform/camera/CameraSource.h"
#include "platform/camera/QtCameraModule.h"
#include "tests/support/LoadedLibraries.h"

#include <gtest/gtest.h>

// The module and Qt Multimedia are loaded only when the camera is first
// asked about, and the program runs on without them.
TEST(QtCameraModule, LoadsQtMultimediaOnlyWhenFirstAskedFor)
{
    QtCameraModule camera({QStringLiteral(PACELET_CAMERA_MODULE)});
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libQt6Multimedia")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("pacelet_camera_qt")));
    ASSERT_TRUE(camera.load()) << qPrintable(camera.problem());
    EXPECT_TRUE(camera.problem().isEmpty());
    EXPECT_TRUE(isLibraryLoaded(QStringLiteral("libQt6Multimedia")));
}

TEST(QtCameraModule, AModuleThatCannotBeLoadedIsADeviceWithoutACamera)
{
    const QString missing = QStringLiteral("/nonexistent/libpacelet_camera_qt.so");
    // The next path is tried when one fails; none loads here.
    QtCameraModule camera({missing, QStringLiteral("/nonexistent/other.so")});
    EXPECT_FALSE(camera.isAvailable());
    EXPECT_EQ(camera.makeSource(), nullptr);
    EXPECT_FALSE(camera.load());
    EXPECT_TRUE(camera.problem().contains(missing)) << qPrintable(camera.problem());
    EXPECT_TRUE(camera.problem().contains(QStringLiteral("other.so"))) << qPrintable(camera.problem());
}
