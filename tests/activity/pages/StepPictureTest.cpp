/*
 * Drives the home page's step-picture flow through the GUI. Tapping a segment row's photo button
 * opens a three-button source sheet, and the choice goes to the shared PhotoPicker: an injected
 * one that answers with prepared images, or the desktop picker backed by a played camera. Once the
 * fixture time has advanced StepPictureUpload::kSaveDelayMs, the picture is written to a temporary
 * file and posted as a multipart request to the simulated host's StepPicUpload.action.do. SetUp
 * binds a device, logs user 10001 in and stores one walk at 9:00 before showing the page, so the
 * first row of section 1 belongs to that walk. Tests check the request, the host's picture list,
 * the local store read back by device mac and start time, and the row's background image URL.
 * Other tests cover replies that leave all of these unchanged, pictures that arrive with the step
 * download, and preparation done off the GUI thread.
 */
#include "tests/activity/pages/HomePageFixture.h"

#include "activity/StepPictureUpload.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "app/PageRouteNames.h"
#include "platform/camera/PlayedCamera.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "tests/support/CameraPhoto.h"
#include "tests/support/HeldOrderedQueue.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// The upload must carry this id as "qzuserid" and as the first part of the uploaded file's name.
constexpr qint64 kUserId = 10001;

// Today's page with one walk of 3000 steps at 9:00, bound, logged in, and a
// picker that answers with one red photo.
class StepPictureUpload_ : public HomePageFixture
{
public:
    // The order matters: the picker, the user id and the binding are set before the walk is
    // stored, and all of that happens before show(). If the insert fails, the ASSERT returns from
    // SetUp before the page is shown.
    void SetUp() override
    {
        HomePageFixture::SetUp();
        // A library pick answers at once with redPhoto(). Tests that need other images call
        // setImages() on this picker, or replace it with a DesktopPhotoPicker.
        PhotoPicker::setShared(std::make_unique<InjectedPhotoPicker>(QList<QImage>{redPhoto()}));
        defaults().setInteger(kUserId, PreferenceKeys::UserId);
        bind();
        ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({walk(0, QTime(9, 0), 30, 3000)}));
        show();
    }

    static QImage redPhoto()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }

    NewHomePageDataCell *row() const
    {
        // Row {1, 0} holds the newest walk (9:00 here). qobject_cast yields null if the cell there
        // is not a NewHomePageDataCell.
        return qobject_cast<NewHomePageDataCell *>(page->currentTableView()->cellForRow({1, 0}));
    }

    // The sheet is looked up by object name on every call, so this returns null whenever no sheet
    // is open.
    ActionSheet *sheet() const { return window->findChild<ActionSheet *>("photoSourceSheet"); }

    // Taps the row's photo button and picks a photo from the library.
    void attach(QWidget *touched = nullptr)
    {
        // Given a widget, this calls handleTakePhoto() as if that widget had been touched, so a
        // case can pass one that lies under no row. Without one, it clicks the first row's photo
        // button.
        if (touched)
            page->handleTakePhoto(touched);
        else
            QTest::mouseClick(row()->takePhotoBtn(), Qt::LeftButton);
        // A fatal assertion in this helper returns from attach() only; gtest still marks the test
        // as failed.
        ASSERT_NE(sheet(), nullptr);
        // Button 1 is the library choice; the first test checks that it asks the picker for
        // PhotoLibrary.
        sheet()->buttonAtIndex(1)->click();
        TestEnvironment::processEvents();
        // The save fires kSaveDelayMs after the pick, so advancing exactly that far starts the
        // write and the upload.
        time.advance(StepPictureUpload::kSaveDelayMs);
    }

    QList<Step_Picture> stored() const
    {
        // Reads the pictures stored for kMac at the 9:00 walk's start. This list stays empty until
        // a host reply with a picture URL has been stored.
        return WatchDataManager::sharedInstanse().getPicUrlDataWithDeviceMac(kMac, at(0, QTime(9, 0)));
    }

    // Gives the case lambdas, which receive the fixture as a parameter, access to the simulated
    // host.
    ServiceHostSim &sim() { return host; }

    OutsideServiceFakes fakes;
};

} // namespace

TEST_F(StepPictureUpload_, TheTouchedSegmentsPictureReachesTheHostAndTheRow)
{
    const qint64 start = at(0, QTime(9, 0));
    QTest::mouseClick(row()->takePhotoBtn(), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    // The sheet offers three buttons in a fixed order. Index 0 opens the camera (see the camera
    // test), index 1 the library, and index 2 cancels.
    EXPECT_EQ(sheet()->buttonTitleAtIndex(0), QStringLiteral("拍照"));
    EXPECT_EQ(sheet()->buttonTitleAtIndex(1), QStringLiteral("从手机相册选择"));
    EXPECT_EQ(sheet()->buttonTitleAtIndex(2), QStringLiteral("取消"));
    sheet()->buttonAtIndex(1)->click();
    TestEnvironment::processEvents();
    // This cast is valid only because SetUp installed an InjectedPhotoPicker.
    auto &picker = static_cast<InjectedPhotoPicker &>(PhotoPicker::shared());
    ASSERT_EQ(picker.requests().size(), 1);
    EXPECT_EQ(picker.requests().first().source, PhotoPicker::PhotoLibrary);
    EXPECT_TRUE(picker.requests().first().allowsEditing);
    // Nothing is written before the half second has passed.
    EXPECT_FALSE(QFile::exists(StepPictureUpload::temporaryPath()));
    time.advance(StepPictureUpload::kSaveDelayMs);

    // The post and the store of the host's reply are asynchronous, hence the wait.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored().isEmpty(); }));
    const QList<SimRequest> sent = host.requestsTo("StepPicUpload.action.do");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].param("qzuserid"), "10001");
    EXPECT_EQ(sent[0].param("starttime"), QString::number(start));
    EXPECT_EQ(sent[0].param("devicemac"), kMac);
    const std::optional<QList<SimMultipartPart>> parts = sent[0].multipart(); // `file` points into it
    ASSERT_TRUE(parts);
    const SimMultipartPart *file = SimMultipart::find(*parts, "file");
    ASSERT_NE(file, nullptr);
    // The name is the user id, the save time in whole seconds and "_cellImg.jpg". For example,
    // user 10001 at 1715300000 s gives 10001_1715300000_cellImg.jpg. The fixture time has not
    // moved since the save, so now() still gives the save time.
    EXPECT_EQ(file->fileName, QStringLiteral("10001_%1_cellImg.jpg").arg(time.now().toSecsSinceEpoch()).toUtf8());
    // The host assigns the URL. The checks below follow that same URL into the local store and
    // onto the row.
    const QString url = host.state().steps.pictures.value(kMac).first().picUrl;
    EXPECT_EQ(host.state().steps.pictures.value(kMac).first().startTime, start);
    EXPECT_EQ(stored().first().picture_url, url);
    EXPECT_EQ(row()->imageViewBG()->imageURL(), QUrl(url));
    // After a recorded upload the temporary file is gone. When nothing is recorded it stays, as
    // the reply-table test shows.
    EXPECT_FALSE(QFile::exists(StepPictureUpload::temporaryPath()));
}

// A camera-sized photo goes up screen-sized, so the row can load and show it.
TEST_F(StepPictureUpload_, ACameraSizedPhotoGoesUpScreenSizedAndTheRowShowsIt)
{
    static_cast<InjectedPhotoPicker &>(PhotoPicker::shared()).setImages({cameraPhoto()});
    attach();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored().isEmpty(); }));
    const std::optional<QList<SimMultipartPart>> parts = host.requestsTo("StepPicUpload.action.do").first().multipart();
    ASSERT_TRUE(parts);
    const SimMultipartPart *file = SimMultipart::find(*parts, "file");
    ASSERT_NE(file, nullptr);
    // The body must stay within ImageLoader's limit, or the row could not load the picture back.
    EXPECT_LE(file->data.size(), ImageLoader::kMaxBodyBytes);
    const QImage uploaded = QImage::fromData(file->data);
    const int side = Screen::longestPixelSide();
    // Editing crops the photo to a square, and the square is scaled to the screen's longest pixel
    // side. On a 1920x1080 screen, for example, it goes up as 1920x1920.
    EXPECT_EQ(uploaded.size(), QSize(side, side)) << "the edited square, scaled to the screen";

    URLImageView *shown = row()->imageViewBG();
    ASSERT_EQ(shown->imageURL(), QUrl(stored().first().picture_url));
    // The cache holds a decoded image only after loading ends, so wait for the load before
    // checking it.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !shown->isLoading(); }));
    EXPECT_FALSE(ImageLoader::sharedLoader().cachedImage(shown->imageURL()).isNull());
}

// Writing the picture and encoding it again for the post wait for the
// background queue; the page goes on meanwhile.
TEST_F(StepPictureUpload_, ThePictureIsPreparedOffTheGuiThread)
{
    static_cast<InjectedPhotoPicker &>(PhotoPicker::shared()).setImages({cameraPhoto(QSize(3000, 3000))});
    // Background queue work is held until release(). Until then no file can appear unless it is
    // written on the GUI thread.
    HeldOrderedQueue held;
    attach();
    TestEnvironment::processEvents();
    EXPECT_FALSE(QFile::exists(StepPictureUpload::temporaryPath())) << "written on the GUI thread";
    held.release();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored().isEmpty(); }));
    EXPECT_EQ(host.requestsTo("StepPicUpload.action.do").size(), 1);
}

TEST_F(StepPictureUpload_, APictureOnTheHostReachesTheRowWithTheDownload)
{
    const qint64 start = at(0, QTime(9, 0));
    // The host already holds a picture for the 9:00 walk, so the download brings it down without
    // any upload.
    host.state().steps.pictures[kMac].append({host.urlFor("steppic/earlier.jpg"), start});
    page->downLoadStepDataWithStartTime(0, time.now().toMSecsSinceEpoch(), 100);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored().isEmpty(); }));
    // This test redraws the row by an explicit refresh; the next test checks the redraw that needs
    // none.
    page->refreshHomePge();
    EXPECT_EQ(row()->imageViewBG()->imageURL(), QUrl(host.urlFor("steppic/earlier.jpg")));
}

// The row on screen follows a picture stored by the download itself, with
// no other refresh: one that came alone (its record held already) and one
// that came with a new record of the same reply.
TEST_F(StepPictureUpload_, APictureThatComesDownRedrawsTheRowOnScreenByItself)
{
    const qint64 start = at(0, QTime(9, 0));
    host.state().steps.pictures[kMac].append({host.urlFor("steppic/alone.jpg"), start});
    page->downLoadStepDataWithStartTime(0, time.now().toMSecsSinceEpoch(), 100);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored().isEmpty(); }));
    EXPECT_EQ(row()->imageViewBG()->imageURL().toString(), host.urlFor("steppic/alone.jpg")) << "picture alone";

    // An earlier walk of the same day comes down with its picture; the
    // newest row (9:00) stays first.
    const qint64 early = at(0, QTime(7, 0));
    host.state().steps.submit(kMac, {early, early + 20 * 60000, 1500, 1, 0, 0});
    // The list is replaced, so this reply carries only the 7:00 picture and not the 9:00 one
    // stored before.
    host.state().steps.pictures[kMac] = {{host.urlFor("steppic/early.jpg"), early}};
    page->downLoadStepDataWithStartTime(0, time.now().toMSecsSinceEpoch(), 100);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        return !WatchDataManager::sharedInstanse().getPicUrlDataWithDeviceMac(kMac, early).isEmpty();
    }));
    // Rows run newest first, so the 7:00 walk is the second row, {1, 1}.
    auto *earlyRow = qobject_cast<NewHomePageDataCell *>(page->currentTableView()->cellForRow({1, 1}));
    ASSERT_NE(earlyRow, nullptr);
    EXPECT_EQ(earlyRow->imageViewBG()->imageURL().toString(), host.urlFor("steppic/early.jpg")) << "with its record";
}

TEST_F(StepPictureUpload_, RepliesThatConfirmNoPictureChangeNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(StepPictureUpload_ &)> arrange;
        // Says whether the case must reach the host. When it does, the test waits for exactly one
        // notRecorded signal.
        bool sent;
    };
    const Case cases[] = {
        {"NoRowUnderTheTouch", [](StepPictureUpload_ &t) { t.attach(t.page->navigationController()->navigationBar()); }, false},
        {"NoPicUrl",
         [](StepPictureUpload_ &t) {
             // A success code without a picture URL still records nothing.
             t.sim().preloadJson("StepPicUpload.action.do", "", QJsonObject{{"RetCode", 0}});
             t.attach();
         },
         true},
        {"NotJson",
         [](StepPictureUpload_ &t) {
             t.sim().preload("StepPicUpload.action.do", "", SimReply::text("<html>busy</html>"));
             t.attach();
         },
         true},
        {"UploadFailed",
         [](StepPictureUpload_ &t) {
             t.sim().preload("StepPicUpload.action.do", "", SimReply::text("down", 503));
             t.attach();
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the requests and preloaded replies are cleared and the
        // row's URL is captured again for each case.
        host.clearRequests();
        host.clearPreloads();
        const QUrl before = row()->imageViewBG()->imageURL();
        QSignalSpy refused(page->pictureUpload(), &StepPictureUpload::notRecorded);
        c.arrange(*this);
        if (c.sent) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refused.size() == 1; }));
            EXPECT_EQ(host.requestsTo("StepPicUpload.action.do").size(), 1);
            // A refused reply leaves the temporary file in place.
            EXPECT_TRUE(QFile::exists(StepPictureUpload::temporaryPath()));
        } else {
            TestEnvironment::processEvents();
            EXPECT_TRUE(host.requestsTo("StepPicUpload.action.do").isEmpty());
        }
        // Each case relies on the cases before it having stored nothing for the 9:00 walk.
        EXPECT_TRUE(stored().isEmpty());
        EXPECT_EQ(row()->imageViewBG()->imageURL(), before);
    }
}

TEST_F(StepPictureUpload_, AStillFromTheCameraReachesTheSegmentsUpload)
{
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    // The raw pointer stays usable for queries after ownership moves into Camera, for as long as
    // this camera remains the shared one.
    auto *camera = new PlayedCamera({frame});
    Camera::setShared(std::unique_ptr<Camera>(camera));
    // The desktop picker serves the camera choice by opening a CameraCaptureController page over
    // the shared camera.
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    QTest::mouseClick(row()->takePhotoBtn(), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(camera->openSources(), 0) << "the camera opens only when chosen";
    sheet()->buttonAtIndex(0)->click();
    // The QPointer becomes null when the controller is destroyed, which is how the wait below
    // detects that the page has closed.
    QPointer<CameraCaptureController> capture = window->findChild<CameraCaptureController *>();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return camera->framesShown() > 0; }));
    QTest::mouseClick(capture->shutterButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return capture.isNull(); }));
    EXPECT_EQ(camera->openSources(), 0) << "the camera is let go with its page";

    // The picker answers once the still is prepared; the save follows half a
    // second after.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        time.advance(StepPictureUpload::kSaveDelayMs);
        return !stored().isEmpty();
    }));
    const QList<SimRequest> sent = host.requestsTo("StepPicUpload.action.do");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].param("starttime"), QString::number(at(0, QTime(9, 0))));
    const std::optional<QList<SimMultipartPart>> parts = sent[0].multipart(); // `file` points into it
    ASSERT_TRUE(parts);
    const SimMultipartPart *file = SimMultipart::find(*parts, "file");
    ASSERT_NE(file, nullptr);
    const QImage uploaded = QImage::fromData(file->data);
    // A still smaller than the screen keeps its size: the 64x48 frame crops to its centred 48x48
    // square.
    EXPECT_EQ(uploaded.size(), QSize(48, 48)) << "the edited still: its centred square";
    // The centre pixel is still strongly blue, so the uploaded picture is the played frame.
    EXPECT_GT(uploaded.pixelColor(24, 24).blue(), 200);
}

TEST_F(StepPictureUpload_, WithoutACameraTakingAPhotoDoesNothing)
{
    // With no frames there is no camera to offer.
    auto *camera = new PlayedCamera({});
    Camera::setShared(std::unique_ptr<Camera>(camera));
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    QTest::mouseClick(row()->takePhotoBtn(), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    sheet()->buttonAtIndex(0)->click();
    // The page asks the picker first and shows nothing: no camera page, no dialog.
    EXPECT_EQ(window->findChild<CameraCaptureController *>(), nullptr);
    EXPECT_EQ(window->findChild<QDialog *>(), nullptr);
    EXPECT_EQ(camera->openSources(), 0);
}
