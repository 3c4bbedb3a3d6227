#include "platform/camera/PlayedCamera.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PhotoPicker, AnEditedPickIsTheCentredSquare)
{
    QImage wide = filled(300, 100, Qt::red);
    for (int y = 0; y < 100; ++y)
        wide.setPixelColor(100, y, Qt::blue); // the first column of the centre square
    const QImage square = PhotoPicker::editedImage(wide);
    EXPECT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.pixelColor(0, 50), QColor(Qt::blue));
    EXPECT_TRUE(PhotoPicker::editedImage(QImage()).isNull());
}

TEST(PhotoPicker, ThePickHonoursTheCountsAndAnswersAfterTheCall)
{
    PhotoPicker::setShared(std::make_unique<InjectedPhotoPicker>(
        QList<QImage>{filled(10, 20, Qt::red), QImage(), filled(30, 10, Qt::green), filled(5, 5, Qt::blue)}));
    auto &picker = static_cast<InjectedPhotoPicker &>(PhotoPicker::shared());

    QList<PhotoAsset> got;
    bool answered = false;
    PhotoPicker::Options album;
    album.maximumCount = 2;
    picker.pickPhotos(nullptr, album, [&](const QList<PhotoAsset> &chosen) {
        answered = true;
        got = chosen;
    });
    EXPECT_FALSE(answered) << "the picker answers after it has gone, not inside the call";
    TestEnvironment::processEvents();
    ASSERT_TRUE(answered);
    ASSERT_EQ(got.size(), 2) << "an unreadable photo is skipped and the maximum holds";
    EXPECT_EQ(got.at(1).image.size(), QSize(30, 10));

    PhotoPicker::Options avatar;
    avatar.source = PhotoPicker::Camera;
    avatar.allowsEditing = true;
    picker.pickPhotos(nullptr, avatar, [&](const QList<PhotoAsset> &chosen) { got = chosen; });
    TestEnvironment::processEvents();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(10, 10));
    EXPECT_EQ(picker.requests().last().source, PhotoPicker::Camera);

    PhotoPicker::Options many;
    many.minimumCount = 5;
    many.maximumCount = 6;
    picker.pickPhotos(nullptr, many, [&](const QList<PhotoAsset> &chosen) { got = chosen; });
    TestEnvironment::processEvents();
    EXPECT_TRUE(got.isEmpty()) << "too few photos count as a cancel";
}

namespace {

// The desktop picker's camera over a page in a shown window, the camera
// playing one picture: a 60 × 40 frame whose left half is red, right half blue.
class CameraPick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage frame(60, 40, QImage::Format_RGB32);
        frame.fill(Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 30; x < 60; ++x)
                frame.setPixelColor(x, y, Qt::blue);
        camera = new PlayedCamera({frame});
        Camera::setShared(std::unique_ptr<Camera>(camera));
        window->setRootViewController(page);
        ASSERT_TRUE(showUntilAppeared(window));
    }
    void TearDown() override { delete window; }

    CameraCaptureController *capture() const { return window->findChild<CameraCaptureController *>(); }
    // Picks from the camera; true once the picker has answered.
    bool pick(bool editing, const std::function<void(CameraCaptureController *)> &act)
    {
        PhotoPicker::Options options;
        options.source = PhotoPicker::Camera;
        options.allowsEditing = editing;
        answered = false;
        picker.pickPhotos(page, options, [this](const QList<PhotoAsset> &chosen) {
            answered = true;
            got = chosen;
            captureGoneFirst = capture() == nullptr || !capture()->isVisible();
        });
        if (!capture())
            return false;
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return camera->framesShown() > 0; }));
        EXPECT_EQ(camera->activeSources(), 1);
        act(capture());
        return TestEnvironment::waitUntil([&] { return answered; });
    }

    DesktopPhotoPicker picker;
    PlayedCamera *camera = nullptr;
    AppWindow *window = new AppWindow;
    ViewController *page = new ViewController;
    QList<PhotoAsset> got;
    bool answered = false;
    bool captureGoneFirst = false;
};

} // namespace

TEST_F(CameraPick, TheShutterHandsOnTheStillAfterTheCameraPageHasGone)
{
    EXPECT_TRUE(picker.isSourceTypeAvailable(PhotoPicker::Camera));
    EXPECT_EQ(camera->openSources(), 0) << "asking opens no camera";
    ASSERT_TRUE(pick(false, [](CameraCaptureController *c) { QTest::mouseClick(c->shutterButton(), Qt::LeftButton); }));
    EXPECT_TRUE(captureGoneFirst);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(60, 40));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return capture() == nullptr; }));
    EXPECT_EQ(camera->openSources(), 0) << "the camera is let go with its page";

    ASSERT_TRUE(pick(true, [](CameraCaptureController *c) { QTest::mouseClick(c->shutterButton(), Qt::LeftButton); }));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(40, 40)) << "editing keeps the centred square";
    EXPECT_EQ(got.first().image.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(got.first().image.pixelColor(35, 20), QColor(Qt::blue));
}

TEST_F(CameraPick, CancelHandsOnNothingAndLetsTheCameraGo)
{
    ASSERT_TRUE(pick(true, [](CameraCaptureController *c) { QTest::mouseClick(c->cancelButton(), Qt::LeftButton); }));
    EXPECT_TRUE(got.isEmpty());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return capture() == nullptr; }));
    EXPECT_EQ(camera->openSources(), 0);
}

TEST_F(CameraPick, WithoutACameraTheCameraIsNotOffered)
{
    Camera::setShared(std::make_unique<PlayedCamera>(QList<QImage>{}));
    EXPECT_FALSE(picker.isSourceTypeAvailable(PhotoPicker::Camera));
    EXPECT_TRUE(picker.isSourceTypeAvailable(PhotoPicker::PhotoLibrary));
    EXPECT_FALSE(pick(true, [](CameraCaptureController *) {}));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return answered; })) << "a request all the same gets its empty answer";
    EXPECT_TRUE(got.isEmpty());
}
