/*
 * Tests the profile detail page, its avatar choice and upload, and logout, against the simulated
 * host. The fixture keeps the opened page in page, finds visible popups by scanning every widget,
 * and reads the HUD status only while the HUD is not dismissing. Avatar tests replace the shared
 * photo picker or camera and tap the first row to get an action sheet. Advancing ManualTime by
 * AvatarUpload::kSaveDelayMs then makes a 200 × 200 picture file appear, and an upload to
 * FileUpload.action.do follows. Logout tests check which preferences and files remain and what
 * becomes of step records the host has not yet received.
 */
#include "account/AvatarUpload.h"
#include "account/pages/GenderSettingViewController.h"
#include "account/pages/LogoutAction.h"
#include "account/pages/MyDetailViewController.h"
#include "account/pages/MyViewController.h"
#include "account/pages/NewHeaderCell.h"
#include "account/pages/ProvinceViewController.h"
#include "account/pages/WBViewController.h"
#include "ranking/GameCache.h"
#include "app/PreferenceKeys.h"
#include "app/RegionTable.h"
#include "platform/camera/PlayedCamera.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "service/ServiceRequest.h"
#include "store/WatchDataManager.h"
#include "store/Watch_Data.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/ShownAlert.h"
#include "tests/support/UnsentStepRecords.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QImage>

namespace {

class ProfileDetail : public MyTabFixture
{
protected:
    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Pushes a new page and keeps it in page; the helpers below read page, so open must come
    // before them.
    MyDetailViewController *open() { return page = push(new MyDetailViewController); }
    template <typename Popup>
    static Popup *shown()
    {
        // Every live widget is scanned and the first visible one of the type is returned, so
        // hidden leftovers of earlier popups are skipped.
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *popup = qobject_cast<Popup *>(widget); popup && popup->isVisible())
                return popup;
        return nullptr;
    }
    // Picks a 400 × 300 blue picture from the album for the avatar of the
    // open page; the picker that answered.
    InjectedPhotoPicker *chooseAvatarFromAlbum()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        auto *picker = new InjectedPhotoPicker({picture});
        // The shared slot takes ownership through unique_ptr; the raw pointer is returned so tests
        // can read the picker's requests while it stays installed.
        PhotoPicker::setShared(std::unique_ptr<PhotoPicker>(picker));
        tapRow(page->myTableView(), 0, 0);
        auto *sheet = shown<ActionSheet>();
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            QTest::mouseClick(sheet->buttonAtIndex(sheet->firstOtherButtonIndex() + 1), Qt::LeftButton);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !picker->requests().isEmpty(); }));
        return picker;
    }
    static int storedSteps()
    {
        // An empty WatchDataCondition matches every stored step record, so this is the total count
        // across watches.
        return int(WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition()).size());
    }
    // 退出登录, then 退出 in its confirmation.
    void tapLogout()
    {
        tapRow(page->myTableView(), 1, 0);
        AlertView *confirm = shownAlert(QStringLiteral("您要注销登录"));
        ASSERT_NE(confirm, nullptr);
        // Button 1 confirms; button 0 is the cancel that the logout test uses to keep everything.
        QTest::mouseClick(confirm->buttonAtIndex(1), Qt::LeftButton);
    }
    // The welcome page is the window's page on top, in a navigation stack of its own.
    bool welcomeShown() const
    {
        auto *stack = qobject_cast<NavigationController *>(window->topViewController());
        // value(0) gives null on an empty stack, so the cast fails and the answer is false.
        return stack && qobject_cast<WBViewController *>(stack->viewControllers().value(0));
    }
    static QString hud()
    {
        ProgressHUD *current = ProgressHUD::current();
        // A HUD that is dismissing counts as none, so waits do not match a status that is already
        // going away.
        return current && !current->isDismissing() ? current->status() : QString();
    }
    MyDetailViewController *page = nullptr;
};

TEST_F(ProfileDetail, DetailTextsFromThePreferences)
{
    struct Case
    {
        QString key;
        QVariant value;
        int row;
        QString shown;
    };
    // Traced cases: Height 170 reads "1.70 m" and 0 reads "0.00 m"; Weight 0 or unset falls back
    // to "75kg"; Sex 1 and 2 map to 男 and 女, 0 to empty; an unset nickname reads 迅鹿用户; a province
    // with no city set reads empty.
    const QList<Case> cases{
        {PreferenceKeys::Height, qint64(170), 3, "1.70 m"}, {PreferenceKeys::Height, qint64(0), 3, "0.00 m"},
        {PreferenceKeys::Weight, qint64(70), 4, "70kg"},    {PreferenceKeys::Weight, qint64(0), 4, "75kg"},
        {PreferenceKeys::Weight, QVariant(), 4, "75kg"},    {PreferenceKeys::Sex, qint64(1), 2, "男"},
        {PreferenceKeys::Sex, qint64(2), 2, "女"},          {PreferenceKeys::Sex, qint64(0), 2, ""},
        {PreferenceKeys::Nickname, QVariant(), 1, "迅鹿用户"}, {PreferenceKeys::Nickname, "小鹿", 1, "小鹿"},
        {PreferenceKeys::Province, "浙江", 5, ""},
    };
    for (const Case &c : cases) {
        // Values are written into the shared defaults and never reset, so later cases overwrite
        // the same keys in list order.
        defaults().setObject(c.value, c.key);
        EXPECT_EQ(MyDetailViewController::detailText(c.row), c.shown) << c.key.toStdString();
    }
    // With the city now set as well, the open page's region row joins the province and the city
    // with a space.
    defaults().setObject(QStringLiteral("杭州"), PreferenceKeys::City);
    open();
    TableViewCell *region = page->myTableView()->cellForRow(IndexPath{0, 5});
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->detailTextLabel()->text(), "浙江 杭州");
}

TEST_F(ProfileDetail, RowsOpenTheirEditors)
{
    open();
    // Row 2 opens the gender editor and row 5 the province picker; popping back to the page
    // between them lets the second tap reach the table.
    tapRow(page->myTableView(), 0, 2);
    EXPECT_NE(qobject_cast<GenderSettingViewController *>(nav->topViewController()), nullptr);
    nav->popToViewController(page, false);
    tapRow(page->myTableView(), 0, 5);
    EXPECT_NE(qobject_cast<ProvinceViewController *>(nav->topViewController()), nullptr);
}

TEST_F(ProfileDetail, ThumbnailsFitAndCentre)
{
    struct Case
    {
        QSize picture;
        QRect drawn;
    };
    // Traced: a 400 × 200 picture fitted into 200 × 200 keeps its shape at 200 × 100 and is
    // centred with 50 rows above and below; 200 × 400 gives 100 × 200 with 50 columns on each
    // side.
    for (const Case &c : QList<Case>{{{400, 200}, {0, 50, 200, 100}}, {{200, 400}, {50, 0, 100, 200}}}) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QImage thumbnail = AvatarUpload::thumbnailWithImageWithoutScale(picture, QSize(200, 200));
        ASSERT_EQ(thumbnail.size(), QSize(200, 200));
        EXPECT_EQ(qAlpha(thumbnail.pixel(c.drawn.center())), 255);
        EXPECT_EQ(qAlpha(thumbnail.pixel(c.drawn.topLeft() + QPoint(1, 1))), 255);
        // Outside the drawn picture the bitmap stays clear.
        const QPoint outside = c.drawn.left() > 0 ? QPoint(c.drawn.left() - 2, 100) : QPoint(100, c.drawn.top() - 2);
        EXPECT_EQ(qAlpha(thumbnail.pixel(outside)), 0);
    }
    // A null picture gives a null thumbnail, not a blank 200 × 200 one.
    EXPECT_TRUE(AvatarUpload::thumbnailWithImageWithoutScale(QImage(), QSize(200, 200)).isNull());
}

TEST_F(ProfileDetail, ANewAvatarIsStoredUploadedAndItsAddressKept)
{
    ManualTime time;
    logIn();
    open();
    InjectedPhotoPicker *picker = chooseAvatarFromAlbum();
    ASSERT_FALSE(picker->requests().isEmpty());
    EXPECT_TRUE(picker->requests().first().allowsEditing);
    EXPECT_EQ(picker->requests().first().source, PhotoPicker::PhotoLibrary);
    TestEnvironment::processEvents();
    // Before kSaveDelayMs has passed, no picture file exists yet.
    EXPECT_FALSE(QFile::exists(LogoutAction::selfPhotoPath())) << "the picture is kept half a second later";
    time.advance(AvatarUpload::kSaveDelayMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return QFile::exists(LogoutAction::selfPhotoPath()); }));
    EXPECT_EQ(QImage(LogoutAction::selfPhotoPath()).size(), QSize(200, 200));
    // The address is stored only once the host has answered the upload; it must begin with the
    // host's header path for user 10001 and equal what the host keeps in that profile.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::HeadImgUrl); }));
    const QList<SimRequest> uploads = host.requestsTo(QStringLiteral("FileUpload.action.do"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().queryValue("qzuserid"), "10001");
    const QString address = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    EXPECT_TRUE(address.startsWith(host.urlFor("header/10001_header_"))) << address.toStdString();
    EXPECT_EQ(account(10001).profile.value("headImgUrl").toString(), address);
}

// The half second before the picture is saved is the application's: a pick
// outlives a page left at once.
TEST_F(ProfileDetail, APickedAvatarIsUploadedWhenThePageIsLeftAtOnce)
{
    ManualTime time;
    logIn();
    // The QPointer goes null when the page is deleted, which proves the page is gone before time
    // is advanced.
    QPointer<MyDetailViewController> detail = open();
    chooseAvatarFromAlbum();
    TestEnvironment::processEvents();
    page->navigationController()->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return detail.isNull(); }));

    // The save and its single upload still happen after the page that started them has been
    // deleted.
    time.advance(AvatarUpload::kSaveDelayMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::HeadImgUrl); }));
    EXPECT_EQ(QImage(LogoutAction::selfPhotoPath()).size(), QSize(200, 200));
    EXPECT_EQ(host.requestsTo(QStringLiteral("FileUpload.action.do")).size(), 1);
}

// The My tab under the profile page was shown again before the host took the
// new avatar: it shows the new one once the host has it.
TEST_F(ProfileDetail, MyShowsANewAvatarTheHostTookAfterTheProfilePageWasLeft)
{
    ManualTime time;
    logIn();
    // An old address is stored first so the My page shows it before the change.
    defaults().setObject(QStringLiteral("http://old/a.jpg"), PreferenceKeys::HeadImgUrl);
    MyViewController *my = push(new MyViewController);
    const auto shownAvatar = [my] {
        // The header row is scrolled into view before its cell is read; if no NewHeaderCell is
        // there the lambda gives an empty URL.
        my->myTableView()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPositionTop);
        auto *header = qobject_cast<NewHeaderCell *>(my->myTableView()->cellForRow(IndexPath{0, 0}));
        return header ? header->headerImageView()->imageURL() : QUrl();
    };
    EXPECT_EQ(shownAvatar(), QUrl("http://old/a.jpg"));
    open();
    chooseAvatarFromAlbum();
    TestEnvironment::processEvents();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == my; }));
    // Back on My before the save delay has passed, the old avatar is still shown.
    EXPECT_EQ(shownAvatar(), QUrl("http://old/a.jpg"));

    time.advance(AvatarUpload::kSaveDelayMs);
    // This waits for the stored address to change, then for My to show it without being opened
    // again.
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [] { return defaults().stringForKey(PreferenceKeys::HeadImgUrl) != QStringLiteral("http://old/a.jpg"); }));
    const QUrl stored(defaults().stringForKey(PreferenceKeys::HeadImgUrl));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return shownAvatar() == stored; }));
}

TEST_F(ProfileDetail, AStillFromTheCameraBecomesTheAvatarAndNoCameraTakesNone)
{
    ManualTime time;
    logIn();
    // With an empty frame list, tapping 拍照 opens no capture controller and the sheet closes.
    Camera::setShared(std::make_unique<PlayedCamera>(QList<QImage>{}));
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    open();
    tapRow(page->myTableView(), 0, 0);
    auto *sheet = shown<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->buttonAtIndex(sheet->firstOtherButtonIndex()), Qt::LeftButton);
    EXPECT_EQ(page->window()->findChild<CameraCaptureController *>(), nullptr) << "no camera: \"拍照\" does nothing";
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return shown<ActionSheet>() == nullptr; }));

    QImage frame(300, 200, QImage::Format_RGB32);
    frame.fill(Qt::green);
    auto *camera = new PlayedCamera({frame});
    Camera::setShared(std::unique_ptr<Camera>(camera));
    tapRow(page->myTableView(), 0, 0);
    sheet = shown<ActionSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->buttonAtIndex(sheet->firstOtherButtonIndex()), Qt::LeftButton);
    // With one green 300 × 200 frame, 拍照 now opens a capture controller in the page's window; its
    // QPointer shows when the shutter closes it.
    QPointer<CameraCaptureController> capture = page->window()->findChild<CameraCaptureController *>();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return camera->framesShown() > 0; }));
    QTest::mouseClick(capture->shutterButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return capture.isNull(); }));
    // Once capture has closed, no camera source is left open.
    EXPECT_EQ(camera->openSources(), 0);
    // The picker answers once the still is prepared; the save follows half a
    // second after.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        // Time is advanced on every poll because the save delay only starts once the picker has
        // answered, at a moment the test cannot see.
        time.advance(AvatarUpload::kSaveDelayMs);
        return QFile::exists(LogoutAction::selfPhotoPath());
    }));
    const QImage saved(LogoutAction::selfPhotoPath());
    EXPECT_EQ(saved.size(), QSize(200, 200));
    // A green channel above 200 in the middle shows the saved file came from the green frame.
    EXPECT_GT(saved.pixelColor(100, 100).green(), 200) << "the still, not another picture";
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::HeadImgUrl); }));
    EXPECT_EQ(host.requestsTo(QStringLiteral("FileUpload.action.do")).size(), 1);
}

TEST_F(ProfileDetail, ARefusedOrUnreadableAvatarReplyKeepsTheOldAddress)
{
    logIn();
    defaults().setObject(QStringLiteral("http://old/a.jpg"), PreferenceKeys::HeadImgUrl);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    open();
    // Two refusals in turn: a JSON reply with RetCode 1 and a reply that is not JSON; after each
    // the old address must remain.
    for (const SimReply &reply : {SimReply::json(QJsonObject{{"RetCode", 1}}), SimReply::text("not json")}) {
        host.preload(QStringLiteral("FileUpload.action.do"), QString(), reply);
        const int before = int(host.requestsTo(QStringLiteral("FileUpload.action.do")).size());
        page->avatarUpload()->saveImage(picture);
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return host.requestsTo(QStringLiteral("FileUpload.action.do")).size() > before; }));
        // Awaiting a noop request gives the upload's reply time to be handled before the address
        // is checked.
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::HeadImgUrl), "http://old/a.jpg");
    }
}

TEST_F(ProfileDetail, LogoutShowsTheWelcomePageAndLeavesOnlyTheMoments)
{
    // The region table is stored before login, so its keys already exist when logout clears the
    // preferences.
    ASSERT_TRUE(RegionTable::storeFromResource());
    logIn();
    QImage(10, 10, QImage::Format_RGB32).save(LogoutAction::selfPhotoPath(), "JPG");
    ASSERT_TRUE(GameCache::writeGame(QJsonObject{{"RetCode", 0}}));
    ASSERT_TRUE(GameCache::writeAward(QJsonObject{{"GameId", 1}}));
    open();
    AlertView *alert = page->showCustomAlertView();
    EXPECT_EQ(alert->title(), "您要注销登录");
    // Button 0 cancels: the user id must still be stored afterwards.
    QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId)) << "取消 keeps everything";

    tapRow(page->myTableView(), 1, 0);
    alert = shown<AlertView>();
    ASSERT_NE(alert, nullptr);
    const QPointer<MyDetailViewController> profile = page;
    // QPointers to the profile page and the tab shell show whether logout deleted them.
    const QPointer<TabBarController> shell = tabs;
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_TRUE(welcomeShown());
    // The user's pages went with the session: the window holds the welcome page alone.
    EXPECT_EQ(window->rootViewController(), window->topViewController());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !profile && !shell; })) << "the user's pages live on";
    // Only the region table is back at once: it is the app's resource, not
    // the user's, and the province chart and pickers of the next login read it.
    QStringList left = defaults().dictionaryRepresentation().keys();
    left.sort();
    // Only Area and ProvinceArr are left, and ProvinceArr holds its 34 entries.
    EXPECT_EQ(left, (QStringList{PreferenceKeys::Area, PreferenceKeys::ProvinceArr}));
    EXPECT_EQ(defaults().objectForKey(PreferenceKeys::ProvinceArr).toList().size(), 34);
    EXPECT_FALSE(QFile::exists(LogoutAction::selfPhotoPath()));
    EXPECT_FALSE(QFile::exists(GameCache::gamePath())) << "the next user never sees this one's competition";
    EXPECT_FALSE(QFile::exists(GameCache::awardPath()));
    // The pickers still have their table in the same run.
    auto *provinces = new ProvinceViewController;
    provinces->loadViewIfNeeded();
    EXPECT_EQ(provinces->names().size(), 34);
    delete provinces;
}

// Records synced while the host was away go up under their HUD before the
// store is emptied; the welcome page comes once the host has them.
TEST_F(ProfileDetail, LogoutFirstSendsTheRecordsTheHostHasNotGot)
{
    logIn();
    addUnsentSteps(QStringLiteral("F4A1B2C3D4E5"), 3);
    SimReply::Responder answer;
    // later holds the reply back until the test calls the responder; answering later with the
    // host's own handler lets the records be stored.
    host.preload("appsubmit.do", "submitstep", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    open();
    tapLogout();
    // Once the submit has reached the host, the HUD shows the upload status while the user is
    // still logged in.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    EXPECT_EQ(hud(), "正在上传运动记录...");
    EXPECT_FALSE(welcomeShown());
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId));

    answer(host.handler("appsubmit.do", "submitstep")(host.requestsTo("appsubmit.do", "submitstep").first()));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return welcomeShown(); }));
    // All three records reached the host, then the local store was emptied and the user id
    // removed.
    EXPECT_EQ(host.state().steps.recordCount(), 3) << "every walked record reached the host";
    EXPECT_EQ(storedSteps(), 0);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));
}

// With the host away the upload ends at its time-out and the question says
// how many records would be lost: 取消 keeps the login and the records,
// going on knowingly logs out and deletes them.
TEST_F(ProfileDetail, WithTheHostAwayTheUserChoosesToKeepOrLoseTheUnsentRecords)
{
    ManualTime time;
    logIn();
    addUnsentSteps(QStringLiteral("F4A1B2C3D4E5"), 3);
    addUnsentSteps(QStringLiteral("F4A1B2C3D4F6"), 2);
    // A reply that never comes, with timeouts shortened to 300, makes the upload end at its
    // time-out.
    host.preload("appsubmit.do", "submitstep", SimReply::hanging());
    shortenTimeouts(300);
    // Three records on one watch and two on another give the five in the question.
    const QString question = QStringLiteral("还有5条运动记录没有上传到服务器");
    open();

    tapLogout();
    AlertView *alert = awaitAlert(question);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "现在退出登录，这些记录将会丢失");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "仍然退出");
    // Time is moved by PopupOverlay::kStrayPressMs before each press on the alert.
    time.advance(PopupOverlay::kStrayPressMs);
    // 取消 keeps the login and all five records in the store.
    QTest::mouseClick(alert->buttonAtIndex(0), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !shownAlert(question); }));
    TestEnvironment::processEvents();
    EXPECT_FALSE(welcomeShown());
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId));
    EXPECT_EQ(storedSteps(), 5);

    tapLogout();
    alert = awaitAlert(question);
    ASSERT_TRUE(alert);
    time.advance(PopupOverlay::kStrayPressMs);
    // 仍然退出 logs out and deletes the records; the host has none of them.
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return welcomeShown(); }));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));
    EXPECT_EQ(storedSteps(), 0);
    EXPECT_EQ(host.state().steps.recordCount(), 0);
}

} // namespace
