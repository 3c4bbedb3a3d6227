/*
 * These tests cover the photo picker: the centred-square crop used for editing, an injected picker
 * that answers from a fixed image list, and the desktop picker's camera page and file dialog shown
 * over a page in a real window. Picks are asynchronous, because the completion runs after
 * pickPhotos returns. Each test therefore processes events or waits until an `answered` flag is
 * set. The camera fixture installs a played camera with a single red-and-blue frame, so crops can
 * be checked by pixel colour. The file fixture types into the dialog's file-name field and
 * collects notices. The file cases are a large phone photo, the same photo with an Exif rotation,
 * and a JPEG whose header claims a huge size.
 */
#include "platform/camera/PlayedCamera.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/Screen.h"
#include "tests/support/CameraPhoto.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The image is RGB32 with no alpha and one flat colour, used where only a size or a crop position
// matters.
QImage filled(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PhotoPicker, AnEditedPickIsTheCentredSquare)
{
    // In a 300×100 image the centred 100×100 square spans x = 100 to 199, so the blue column at x
    // = 100 must become column 0 of the result.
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
    // Of the four images the second is null. With maximumCount 2, the null one is skipped and the
    // first and third are returned, which is why the second result is 30×10.
    PhotoPicker::setShared(std::make_unique<InjectedPhotoPicker>(
        QList<QImage>{filled(10, 20, Qt::red), QImage(), filled(30, 10, Qt::green), filled(5, 5, Qt::blue)}));
    // The cast holds because the shared picker was set to an InjectedPhotoPicker on the line
    // above.
    auto &picker = static_cast<InjectedPhotoPicker &>(PhotoPicker::shared());

    QList<PhotoAsset> got;
    bool answered = false;
    PhotoPicker::Options album;
    album.maximumCount = 2;
    picker.pickPhotos(nullptr, album, [&](const QList<PhotoAsset> &chosen) {
        answered = true;
        got = chosen;
    });
    // This is checked before events are processed, so it proves the completion did not run inside
    // pickPhotos.
    EXPECT_FALSE(answered) << "the picker answers after it has gone, not inside the call";
    TestEnvironment::processEvents();
    ASSERT_TRUE(answered);
    ASSERT_EQ(got.size(), 2) << "an unreadable photo is skipped and the maximum holds";
    EXPECT_EQ(got.at(1).image.size(), QSize(30, 10));

    PhotoPicker::Options avatar;
    avatar.source = PhotoPicker::Camera;
    avatar.allowsEditing = true;
    // The camera pick with editing returns one square image. The request's source is recorded and
    // read back through requests().
    picker.pickPhotos(nullptr, avatar, [&](const QList<PhotoAsset> &chosen) { got = chosen; });
    TestEnvironment::processEvents();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(10, 10));
    EXPECT_EQ(picker.requests().last().source, PhotoPicker::Camera);

    PhotoPicker::Options many;
    // The list holds three readable images, fewer than minimumCount 5, so the answer comes back
    // empty.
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
        // Columns 0 to 29 are red and columns 30 to 59 are blue, so a crop's colours show which
        // part of the frame it kept.
        QImage frame(60, 40, QImage::Format_RGB32);
        frame.fill(Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 30; x < 60; ++x)
                frame.setPixelColor(x, y, Qt::blue);
        camera = new PlayedCamera({frame});
        // The shared slot owns the camera, and the fixture keeps a raw pointer to read its
        // counters after handing it over.
        Camera::setShared(std::unique_ptr<Camera>(camera));
        window->setRootViewController(page);
        ASSERT_TRUE(showUntilAppeared(window));
    }
    void TearDown() override { delete window; }

    // The capture page is found by searching the window's children, so this is null once the page
    // has been destroyed.
    CameraCaptureController *capture() const { return window->findChild<CameraCaptureController *>(); }
    // Picks from the camera; true once the picker has answered.
    bool pick(bool editing, const std::function<void(CameraCaptureController *)> &act)
    {
        PhotoPicker::Options options;
        options.source = PhotoPicker::Camera;
        options.allowsEditing = editing;
        answered = false;
        // The completion records whether the capture page was already gone or hidden when the
        // answer arrived; the shutter test asserts this.
        picker.pickPhotos(page, options, [this](const QList<PhotoAsset> &chosen) {
            answered = true;
            got = chosen;
            captureGoneFirst = capture() == nullptr || !capture()->isVisible();
        });
        // Without a capture page the method returns false at once, without waiting; the no-camera
        // test relies on that.
        if (!capture())
            return false;
        // The method waits for a first frame before acting, so the shutter has a frame to capture,
        // and it checks that exactly one camera source is active.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return camera->framesShown() > 0; }));
        EXPECT_EQ(camera->activeSources(), 1);
        act(capture());
        // The result is true only if the answer arrives within waitUntil's limit.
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
    // Asking whether the camera is available must not open it.
    EXPECT_EQ(camera->openSources(), 0) << "asking opens no camera";
    ASSERT_TRUE(pick(false, [](CameraCaptureController *c) { QTest::mouseClick(c->shutterButton(), Qt::LeftButton); }));
    EXPECT_TRUE(captureGoneFirst);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(60, 40));
    // The capture page goes away after the answer, so the test waits for that before checking the
    // camera was let go.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return capture() == nullptr; }));
    EXPECT_EQ(camera->openSources(), 0) << "the camera is let go with its page";

    ASSERT_TRUE(pick(true, [](CameraCaptureController *c) { QTest::mouseClick(c->shutterButton(), Qt::LeftButton); }));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(40, 40)) << "editing keeps the centred square";
    // The 40×40 centred crop spans x = 10 to 49 of the frame, so crop x 5 is frame x 15 (red) and
    // crop x 35 is frame x 45 (blue).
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
    // With no frames there is no camera to offer, so no capture page is found and pick returns
    // false. The empty answer is checked next.
    EXPECT_FALSE(pick(true, [](CameraCaptureController *) {}));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return answered; })) << "a request all the same gets its empty answer";
    EXPECT_TRUE(got.isEmpty());
}

namespace {

// The desktop picker's file dialog over a page in a shown window.
class FilePick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window->setRootViewController(page);
        ASSERT_TRUE(showUntilAppeared(window));
    }
    void TearDown() override { delete window; }

    // Chooses `file` in the dialog; true once the picker has answered.
    bool pick(const PhotoPicker::Options &asked, const QString &file)
    {
        // The options are copied so the notice hook can be added without touching the caller's
        // options.
        PhotoPicker::Options options = asked;
        options.notice = [this](const QString &text) { notices << text; };
        answered = false;
        picker.pickPhotos(page, options, [this](const QList<PhotoAsset> &chosen) {
            answered = true;
            got = chosen;
        });
        // If the picker shows no dialog as a child of the window, the pick fails here.
        auto *dialog = window->findChild<QFileDialog *>();
        if (!dialog)
            return false;
        const QFileInfo info(file);
        dialog->setDirectory(info.absolutePath());
        // "fileNameEdit" is the name Qt's widget-based file dialog gives its file-name field; if
        // it is absent, the pick fails.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!fileName)
            return false;
        fileName->setText(info.fileName());
        // Return accepts the typed name as the chosen file, and the method then waits for the
        // answer.
        QTest::keyClick(fileName, Qt::Key_Return);
        return TestEnvironment::waitUntil([&] { return answered; });
    }

    DesktopPhotoPicker picker;
    AppWindow *window = new AppWindow;
    ViewController *page = new ViewController;
    QList<PhotoAsset> got;
    QStringList notices;
    bool answered = false;
};

// A small JPEG whose header claims 65000 × 65000 pixels: reading it would
// take gigabytes.
QByteArray jpegBomb()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is encoded in memory and then searched for its first baseline start-of-frame
    // marker.
    filled(16, 16, Qt::red).save(&buffer, "JPG");
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    // With no marker the method returns an empty array. The test's later check that the write
    // produced bytes then fails.
    if (frame < 0)
        return {};
    // After the marker come a two-byte length and a one-byte precision, so height sits at offset 5
    // and width at offset 7 from the marker.
    for (int at : {5, 7}) { // height, then width, big-endian
        bytes[frame + at] = char(0xfd);
        bytes[frame + at + 1] = char(0xe8);
    }
    return bytes;
}

// `jpeg` with an Exif orientation that says the picture shows turned a
// quarter clockwise, as a phone held upright writes it.
QByteArray turnedUpright(QByteArray jpeg)
{
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08", 14) // a big-endian TIFF header
                            + QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 14) // orientation 6
                            + QByteArray(4, '\0');
    // The segment length counts its own two bytes plus the payload, and it is written high byte
    // first.
    const int length = int(exif.size()) + 2;
    // The new segment goes right after the two-byte start-of-image marker, ahead of everything
    // else in the file.
    jpeg.insert(2, QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif);
    return jpeg;
}

} // namespace

// A photo past the reader's allocation limit (12000 × 9000 is 432 MB
// decoded) is read at the size the pick fits it to, so it is taken like a
// small one; a picture only read (a code to scan) within bounded memory; a
// header that claims a gigantic picture is still refused as unreadable.
TEST_F(FilePick, APhoneSizedPhotoIsReadAtItsFittedSizeAndABombIsRefused)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("phone.jpg"));
    ASSERT_TRUE(writePhonePhoto(photo, QSize(12000, 9000)));
    const QString bomb = dir.filePath(QStringLiteral("bomb.jpg"));
    QFile out(bomb);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_GT(out.write(jpegBomb()), 0);
    out.close();
    // This confirms that the header really claims the oversized picture before any pick is tried.
    ASSERT_EQ(QImageReader(bomb).size(), QSize(65000, 65000));
    const QString upright = dir.filePath(QStringLiteral("upright.jpg"));
    QFile source(photo);
    QFile turned(upright);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && turned.open(QIODevice::WriteOnly));
    turned.write(turnedUpright(source.readAll()));
    turned.close();

    // A fitted 4:3 landscape photo comes out side × side * 3 / 4. For example, side 1334 gives
    // 1334×1000.
    const int side = Screen::longestPixelSide();
    PhotoPicker::Options album;
    album.maximumCount = 6;
    PhotoPicker::Options edited;
    edited.allowsEditing = true;
    PhotoPicker::Options scan;
    // With fitsScreen off the picture is read without fitting it to the screen, as a code scan
    // would need.
    scan.fitsScreen = false;
    const struct
    {
        const char *name;
        PhotoPicker::Options options;
        QString file;
        QSize size; // empty: refused
    } cases[] = {
        {"the publisher's album", album, photo, QSize(side, side * 3 / 4)},
        {"a walk row's edited square", edited, photo, QSize(side, side)},
        {"a photo taken upright", album, upright, QSize(side * 3 / 4, side)},
        {"the publisher's album, a bomb", album, bomb, QSize()},
        {"a walk row, a bomb", edited, bomb, QSize()},
        {"a code to scan, a bomb", scan, bomb, QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Notices are cleared for each case, so each check sees only that case's notices.
        notices.clear();
        ASSERT_TRUE(pick(c.options, c.file));
        // A refused file still gets an answer, since pick returned true, but the answer is empty
        // and comes with one notice.
        if (c.size.isEmpty()) {
            EXPECT_TRUE(got.isEmpty());
            EXPECT_EQ(notices, QStringList{QStringLiteral("1个文件不是可读的图片,未添加")});
            continue;
        }
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first().image.size(), c.size);
        // Halfway between two of the photo's blue bands, across them or
        // along them (turned upright).
        const QColor middle = got.first().image.pixelColor(c.size.width() * 4750 / 9000, c.size.height() * 4750 / 9000);
        EXPECT_GT(middle.red(), 150) << "the photo's own red";
        EXPECT_LT(middle.blue(), 100);
        EXPECT_TRUE(notices.isEmpty());
    }

    // Read for a code, the photo keeps as much of its detail as memory allows.
    ASSERT_TRUE(pick(scan, photo));
    ASSERT_EQ(got.size(), 1);
    const QSize read = got.first().image.size();
    EXPECT_GE(read.width(), 4000);
    EXPECT_LE(qAbs(read.width() * 3 - read.height() * 4), 4) << "its shape";
    // Four bytes per pixel must fit in 128 MiB. For example, 4000×3000 needs 48,000,000 bytes.
    EXPECT_LE(qint64(read.width()) * read.height() * 4, 128ll * 1024 * 1024) << "within the reader's limit";
}
