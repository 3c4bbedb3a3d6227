/*
 * Tests the profile editor page: its row values, its album shown as a strip of tiles ending in an
 * add tile, photo upload through picuptoken and the cloud endpoint, photo delete through delalbum,
 * and avatar changes. The fixture logs in and installs an InjectedPhotoPicker whose raw pointer it
 * keeps. album builds entries with a PicUrl and an AlbumId of 100 plus the index, and open gives
 * them to a new page before pushing it. Tests wait for picArr to change, or await a noop request,
 * before checking results.
 */
#include "account/pages/EditInfoHeaderCell.h"
#include "account/pages/EditMyInfoController.h"
#include "account/pages/EditSignTextController.h"
#include "app/PreferenceKeys.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/MyHomePageHeaderCell.h"
#include "circle/pages/WBStatusPhotosView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimMultipart.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/CameraPhoto.h"
#include "tests/support/LoadedPicture.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>

namespace {

class ProfileEditor : public MyTabFixture
{
protected:
    void SetUp() override
    {
        MyTabFixture::SetUp();
        logIn();
        picker = new InjectedPhotoPicker;
        // The shared slot owns the picker; the raw pointer is used to set its images and read its
        // requests.
        PhotoPicker::setShared(std::unique_ptr<PhotoPicker>(picker));
    }
    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    static QVariantList album(int photos)
    {
        QVariantList entries;
        for (int i = 0; i < photos; ++i)
            entries << QVariantMap{{"PicUrl", QStringLiteral("http://127.0.0.1:1/p%1.jpg").arg(i)}, {"AlbumId", 100 + i}};
        return entries;
    }
    EditMyInfoController *open(std::optional<QVariantList> photos)
    {
        page = new EditMyInfoController;
        // nullopt gives an empty album, the same as album(0).
        page->setAlbum(photos.value_or(QVariantList()));
        return push(page);
    }
    static AlertView *shownAlert()
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *alert = qobject_cast<AlertView *>(widget); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    void tapTile(int index)
    {
        // The header row is scrolled to the top first so tileAt finds a laid-out tile; the click
        // lands at (40, 40) inside it.
        page->myTableView()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
        QWidget *tile = page->headercell()->tileAt(index);
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, 40));
        TestEnvironment::processEvents();
    }

    // Opens the page with an album of `photos` and uploads a 60 × 40 photo
    // from the add tile; true once the page has added it.
    bool uploadInto(int photos)
    {
        QImage photo(60, 40, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        picker->setImages({photo});
        open(album(photos));
        tapTile(photos);
        // The upload counts as done once picArr has grown by exactly one.
        return TestEnvironment::waitUntil([&] { return page->picArr().size() == photos + 1; });
    }

    InjectedPhotoPicker *picker = nullptr;
    EditMyInfoController *page = nullptr;
};

TEST_F(ProfileEditor, RowValuesAndHiddenRows)
{
    defaults().setInteger(0, PreferenceKeys::Sex);
    defaults().setInteger(0, PreferenceKeys::Weight);
    defaults().setObject(QStringLiteral("浙江"), PreferenceKeys::Province);
    // Sex 0 reads 男 here, weight 0 falls back to "75kg" and height 0 reads "0.00 m".
    EXPECT_EQ(EditMyInfoController::valueText(3), "男");
    EXPECT_EQ(EditMyInfoController::valueText(7), "75kg");
    EXPECT_EQ(EditMyInfoController::valueText(6), "0.00 m");
    EXPECT_EQ(EditMyInfoController::valueText(5), "上海 浦东");
    open(std::nullopt);
    EXPECT_EQ(nav->navigationBar()->titleText(), "编辑资料");
    // Rows 1 and 4 of section 1 are hidden with zero height, while row 0 is 100 high.
    EXPECT_EQ(page->myTableView()->rectForRow(IndexPath{1, 1}).height(), 0);
    EXPECT_EQ(page->myTableView()->rectForRow(IndexPath{1, 4}).height(), 0);
    EXPECT_EQ(page->myTableView()->rectForRow(IndexPath{1, 0}).height(), 100);
}

TEST_F(ProfileEditor, TheSignatureRowHandsItsTextToTheEditor)
{
    defaults().setObject(QStringLiteral("慢慢走"), PreferenceKeys::SignText);
    open(std::nullopt);
    tapRow(page->myTableView(), 1, 0);
    auto *sign = qobject_cast<EditSignTextController *>(nav->topViewController());
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->textView()->toPlainText(), "慢慢走");
}

TEST_F(ProfileEditor, TheAddTileOpensThePickerUpToSixPhotos)
{
    struct Case
    {
        std::optional<QVariantList> photos;
        bool opens;
    };
    // With no album or six photos the add tile opens the picker and a tap on a photo asks to
    // delete it; with seven, neither happens. The tile count is photos plus one in every case.
    for (const Case &c : QList<Case>{{std::nullopt, true}, {album(6), true}, {album(7), false}}) {
        const int count = c.photos ? int(c.photos->size()) : 0;
        open(c.photos);
        EXPECT_EQ(page->headercell()->numberOfItems(), count + 1);
        const qsizetype before = picker->requests().size();
        tapTile(count);
        EXPECT_EQ(picker->requests().size(), before + (c.opens ? 1 : 0)) << count;
        if (count > 0) {
            tapTile(0);
            EXPECT_EQ(shownAlert() != nullptr, c.opens) << count;
            // The alert is closed with button 0 so the next case starts without it.
            if (AlertView *alert = shownAlert())
                QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
        }
        nav->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

TEST_F(ProfileEditor, OnlyADeleteReplyOfOneRemovesThePhoto)
{
    open(album(2));
    // RetCode 0 first: the request is sent but the photo stays. Then 1 removes it. The delete
    // count reaches 1 then 2, hence code + 1 in the wait.
    for (int code : {0, 1}) {
        host.preloadJson("album.do", "delalbum", {{"RetCode", code}});
        page->showCustomAlertView(0);
        AlertView *alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "删除这张照片?");
        QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("album.do", "delalbum").size() == code + 1; }));
        // Both deletes target the first photo, id 100; after the second one only p1 remains.
        EXPECT_EQ(host.requestsTo("album.do", "delalbum").last().queryValue("albumid"), "100");
        await(ServiceRequest::get("app.do", "noop"));
        EXPECT_EQ(page->picArr().size(), code == 1 ? 1 : 2);
    }
    EXPECT_EQ(page->headercell()->picArr(), QStringList{"http://127.0.0.1:1/p1.jpg"});
}

TEST_F(ProfileEditor, AnUploadedPhotoJoinsTheAlbumBeforeTheAddTile)
{
    ASSERT_TRUE(uploadInto(1));
    const QVariantMap added = page->picArr().last().toMap();
    // The host stored one album entry, and the page's new entry has the same PicUrl and AlbumId.
    const QJsonArray stored = account(10001).album;
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(added.value("PicUrl").toString(), stored.first().toObject().value("PicUrl").toString());
    EXPECT_EQ(added.value("AlbumId").toLongLong(), stored.first().toObject().value("AlbumId").toInteger());
    EXPECT_EQ(page->headercell()->picArr().size(), 2);
    // Two photos plus the add tile make three items.
    EXPECT_EQ(page->headercell()->numberOfItems(), 3);
    EXPECT_EQ(host.requestsTo("album.do", "picuptoken").first().queryValue("qzuserid"), "10001");
}

// The strip is wider than the row: after the upload it shows the new photo
// at its end, beside the add tile, where it was scrolled to.
TEST_F(ProfileEditor, TheStripShowsANewPhotoAtItsEnd)
{
    ASSERT_TRUE(uploadInto(6));
    TestEnvironment::processEvents();
    EditInfoHeaderCell *header = page->headercell();
    ASSERT_NE(header, nullptr);
    QScrollArea *strip = header->collectionView();
    // Tiles 6 and 7, the new photo and the add tile, must each lie wholly inside the strip's
    // viewport.
    for (int tile : {6, 7}) {
        QWidget *view = header->tileAt(tile);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(strip->viewport()->rect().contains(QRect(view->mapTo(strip->viewport(), QPoint(0, 0)), view->size())))
            << "tile " << tile << " shows whole";
    }
}

// A camera-sized photo goes up screen-sized, never larger than the image
// loader takes, so the album tile and the avatar show it again.
TEST_F(ProfileEditor, CameraSizedPhotosGoUpScreenSizedAndShowAgain)
{
    // The upload must measure side × side * 3 / 4; for example, a longest side of 2000 gives 2000
    // × 1500.
    const int side = Screen::longestPixelSide();
    picker->setImages({cameraPhoto()});
    open(album(1));
    tapTile(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->picArr().size() == 2; }));
    // The last cloud object is the album photo just uploaded; it must fit within the image
    // loader's body limit.
    const QByteArray albumPhoto = host.state().cloudObjects.last().data;
    EXPECT_LE(albumPhoto.size(), ImageLoader::kMaxBodyBytes);
    EXPECT_EQ(QImage::fromData(albumPhoto).size(), QSize(side, side * 3 / 4));
    EXPECT_FALSE(loadedPicture(QUrl(page->picArr().last().toMap().value("PicUrl").toString())).isNull());

    QTest::mouseClick(page->headercell()->headerImageView(), Qt::LeftButton);
    ActionSheet *sheet = nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *shown = qobject_cast<ActionSheet *>(widget); shown && shown->isVisible())
            sheet = shown;
    ASSERT_NE(sheet, nullptr);
    // The album choice on the avatar's action sheet starts the avatar upload, whose file part is
    // checked below.
    QTest::mouseClick(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + 1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::HeadImgUrl); }));
    const std::optional<QList<SimMultipartPart>> parts = host.requestsTo("FileUpload.action.do").first().multipart();
    ASSERT_TRUE(parts);
    const SimMultipartPart *file = SimMultipart::find(*parts, "file");
    ASSERT_NE(file, nullptr);
    EXPECT_LE(file->data.size(), ImageLoader::kMaxBodyBytes);
    EXPECT_FALSE(loadedPicture(QUrl(defaults().stringForKey(PreferenceKeys::HeadImgUrl))).isNull());
}

TEST_F(ProfileEditor, AnUploadedPhotoNeedsAnIdTheAlbumCanDeleteItBy)
{
    const QJsonValue url("http://127.0.0.1:1/new.jpg");
    const struct
    {
        const char *name;
        QJsonValue picId;
        QJsonValue picUrl;
        qint64 albumId; // 0: no tile is added
    } cases[] = {
        {"a number", 345, url, 345},
        {"its digits", "346", url, 346},
        {"no digits", "abc", url, 0},
        {"null", QJsonValue::Null, url, 0},
        {"zero", 0, url, 0},
        {"no address", 347, QJsonValue::Null, 0},
    };
    // A numeric PicId or a string of its digits becomes the AlbumId; non-digits, null, zero, or a
    // missing PicUrl add no tile.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.preloadJson("cloud", QString(), {{"RetCode", 0}, {"PicUrl", c.picUrl}, {"PicId", c.picId}});
        open(album(1));
        QImage photo(10, 10, QImage::Format_RGB32);
        photo.fill(Qt::gray);
        page->uploadAlumImageWithImage(photo);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("cloud").isEmpty(); }));
        await(ServiceRequest::get("app.do", "noop"));
        if (c.albumId == 0) {
            EXPECT_EQ(page->picArr().size(), 1);
        } else {
            ASSERT_EQ(page->picArr().size(), 2);
            EXPECT_EQ(page->picArr().last().toMap().value("AlbumId").toLongLong(), c.albumId);
        }
        // Requests are cleared so the next case waits on its own cloud request.
        host.clearRequests();
    }
}

TEST_F(ProfileEditor, LeavingThePageDuringAnUploadStillTakesTheHudAway)
{
    open(album(1));
    QImage photo(10, 10, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    page->uploadAlumImageWithImage(photo);
    // The HUD is up as soon as the upload starts.
    ASSERT_NE(ProgressHUD::current(), nullptr);
    QPointer<EditMyInfoController> left = page;
    page->navigationController()->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return left.isNull(); }));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("cloud").isEmpty(); }));
    await(ServiceRequest::get("app.do", "noop"));
    // After the page is gone and the reply has been handled, the HUD is gone or on its way out.
    EXPECT_TRUE(ProgressHUD::current() == nullptr || ProgressHUD::current()->isDismissing());
}

// 我的主页 loaded again when the user came back from the editor, before the
// photo's upload ended: the photo joins it once the host has it.
TEST_F(ProfileEditor, MyHomePageShowsAPhotoWhoseUploadEndedAfterItLoaded)
{
    auto *home = new MyHomePageController;
    home->setUserID(QStringLiteral("10001"));
    home->setIsMyHomePage(true);
    push(home);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return home->personInfo().has_value() && home->headerCell(); }));
    SimReply::Responder answer;
    // The cloud reply is held until the test answers, so the home page can reload first.
    host.preload("cloud", QString(), SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    picker->setImages({photo});
    open(album(0));
    tapTile(0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));

    // The count is taken before the pop; returning to the home page asks the host for the user's
    // info again.
    const int asked = int(host.requestsTo("register.do", "appgetotheruserinfo").size());
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return host.requestsTo("register.do", "appgetotheruserinfo").size() > asked; }));
    await(ServiceRequest::get("app.do", "noop"));
    ASSERT_TRUE(home->headerCell());
    EXPECT_TRUE(home->headerCell()->wbStatusPhotoView()->picUrls().isEmpty()) << "the host has no photo yet";

    // Answering with the host's own handler stores the photo; the home page must then show it
    // without any further navigation.
    answer(host.handler("cloud", QString())(host.requestsTo("cloud").first()));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return account(10001).album.size() == 1; }));
    const QString picUrl = account(10001).album.first().toObject().value("PicUrl").toString();
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        return home->headerCell() && home->headerCell()->wbStatusPhotoView()->picUrls() == QStringList{picUrl};
    }));
}

TEST_F(ProfileEditor, APhotoWithoutAUsableIdIsNeverAskedToBeDeleted)
{
    // An AlbumId of "x" has no usable id: confirming the delete sends nothing and the photo stays.
    open(QVariantList{QVariantMap{{"PicUrl", "http://127.0.0.1:1/x.jpg"}, {"AlbumId", "x"}}});
    page->showCustomAlertView(0);
    AlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    await(ServiceRequest::get("app.do", "noop"));
    EXPECT_TRUE(host.requestsTo("album.do", "delalbum").isEmpty());
    EXPECT_EQ(page->picArr().size(), 1);
}

TEST_F(ProfileEditor, AFailedTokenRequestLeavesTheAlbum)
{
    // A 500 for the token request stops the upload before any cloud object is stored, and the
    // album is unchanged.
    host.preload("album.do", "picuptoken", SimReply::text("down", 500));
    open(album(1));
    QImage photo(10, 10, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    page->uploadAlumImageWithImage(photo);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("album.do", "picuptoken").isEmpty(); }));
    await(ServiceRequest::get("app.do", "noop"));
    EXPECT_EQ(page->picArr().size(), 1);
    EXPECT_TRUE(host.state().cloudObjects.isEmpty());
}

TEST_F(ProfileEditor, ADragFromTheAvatarOrTheAlbumTapsNothingAndTheAlbumScrollsToItsAddTile)
{
    open(album(6));
    page->myTableView()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
    TestEnvironment::processEvents();
    EditInfoHeaderCell *header = page->headercell();
    int avatarTaps = 0;
    // The avatar's tap handler is replaced so that taps are counted instead of acted on.
    header->onAvatarTapped = [&avatarTaps] { ++avatarTaps; };
    FingerDrag::dragBy(header->headerImageView(), QPoint(30, 30), QPoint(0, 80));
    // A drag of 80 down and a drag that returns to where it started: neither may count as a tap.
    FingerDrag::dragAndReturn(header->headerImageView(), QPoint(30, 30), QPoint(0, 40));
    TestEnvironment::processEvents();
    EXPECT_EQ(avatarTaps, 0) << "a drag from the avatar is no tap";
    page->myTableView()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
    TestEnvironment::processEvents();

    QScrollArea *strip = header->collectionView();
    QWidget *add = header->tileAt(6);
    ASSERT_NE(add, nullptr);
    const auto shownWhole = [strip](QWidget *view) {
        return strip->viewport()->rect().contains(QRect(view->mapTo(strip->viewport(), QPoint(0, 0)), view->size()));
    };
    // With six photos the add tile starts partly out of view.
    ASSERT_FALSE(shownWhole(add));
    const qsizetype asked = picker->requests().size();
    FingerDrag::dragAndReturn(header->tileAt(1), QPoint(40, 40), QPoint(-40, 0));
    // A drag that returns, then a long drag of 500 to the left in 8 steps, must scroll the strip
    // to its end without starting a delete or the picker.
    FingerDrag::dragBy(header->tileAt(0), QPoint(40, 40), QPoint(-500, 0), 8);
    TestEnvironment::processEvents();
    EXPECT_TRUE(shownWhole(add)) << "the add tile comes into view";
    EXPECT_EQ(shownAlert(), nullptr) << "a drag from a photo asks nothing";
    EXPECT_EQ(picker->requests().size(), asked);
    FingerDrag::tap(add, QPoint(40, 40));
    EXPECT_EQ(picker->requests().size(), asked + 1) << "a tap on the add tile still opens the picker";
}

} // namespace
