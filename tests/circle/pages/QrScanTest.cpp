/*
 * Drives the people pages' code scanning from end to end against the simulated host. It covers the
 * own card page, the camera reader opened from the friends list, the album path, and the
 * check-result page that looks a card up and sends an add request. The QrScan fixture installs a
 * PlayedCamera, which feeds a fixed list of frames, and an InjectedPhotoPicker as the shared
 * instances before the scan is chosen. Pictures come from the host's demo card writer, a blank
 * white square, or a drawn Interleaved 2 of 5 symbol that the album's reader accepts and the
 * camera's reader does not. Results are read back from the window's widget tree, the toasts and
 * the requests the host recorded.
 */
#include "circle/QrCodeReader.h"
#include "circle/pages/CameraReaderController.h"
#include "circle/pages/CheckResultViewController.h"
#include "circle/pages/FansListCell.h"
#include "circle/pages/MyCodeViewController.h"
#include "circle/pages/MyFriendsViewController.h"
#include "platform/camera/PlayedCamera.h"
#include "platform/core/Sandbox.h"
#include "service/ServiceRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "platform/ui/ProgressHUD.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "tests/circle/pages/PeoplePagesFixture.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class QrScan : public PeoplePagesFixture
{
protected:
    // The card picture of another user, as the host's demo writes it.
    QImage cardOf(qint64 userId)
    {
        // Every call writes the same file in the fixture's directory, so a later card replaces an
        // earlier one on disk. The image is loaded before returning, so that overwrite does not
        // change a card already returned.
        const QString path = dir.filePath(QStringLiteral("card.png"));
        // A failed write only marks the test failed; the load below then gives a null image
        // instead of stopping here.
        EXPECT_TRUE(SimRelativeEndpoints::writeCard(userId, path));
        return QImage(path);
    }
    InjectedPhotoPicker *pickerWith(const QImage &picture)
    {
        auto *picker = new InjectedPhotoPicker({picture});
        // The shared slot takes ownership through the unique_ptr. The returned raw pointer is only
        // for inspection and is valid while the slot keeps this picker.
        PhotoPicker::setShared(std::unique_ptr<PhotoPicker>(picker));
        return picker;
    }
    // qobject_cast gives null whenever the top page is anything else, so callers poll this until
    // the result page has been pushed.
    CheckResultViewController *resultPage() { return qobject_cast<CheckResultViewController *>(top()); }
    PlayedCamera *cameraPlaying(QList<QImage> frames)
    {
        auto *camera = new PlayedCamera(std::move(frames));
        // The camera is owned by the shared slot in the same way, and is installed before the
        // reader is opened so the reader can find it.
        Camera::setShared(std::unique_ptr<Camera>(camera));
        return camera;
    }
    // findChild searches the whole window tree, so this finds the reader wherever it is parented,
    // and it is null once the reader is destroyed.
    CameraReaderController *reader() const { return window->findChild<CameraReaderController *>(); }
    bool readerGone() const
    {
        // True only if the reader disappears within the wait. This is how the tests check that a
        // finished or cancelled scan tears it down.
        return TestEnvironment::waitUntil([&] { return reader() == nullptr; });
    }

    static QImage blank()
    {
        // A white square with no symbol in it, used as a frame or photo on which every read fails.
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return picture;
    }
    // An Interleaved 2 of 5 code of `digits` (an even count): bars of one or
    // three units, the first digit of each pair in the bars, the second in
    // the spaces, between the start and stop patterns.
    static QImage interleaved2of5(const QString &digits)
    {
        static const char *const kWidths[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                              "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
        // Start pattern in units: narrow bar, narrow space, narrow bar, narrow space.
        QList<int> runs = {1, 1, 1, 1};
        // Digits are taken in pairs; with an odd count, the last digit has no partner and is left
        // out of the symbol.
        for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
            // digitValue picks each digit's row of width letters. The pair's five bar widths and
            // five space widths are then woven together, so the runs keep alternating bar and
            // space.
            const char *bars = kWidths[digits.at(i).digitValue()];
            const char *spaces = kWidths[digits.at(i + 1).digitValue()];
            for (int k = 0; k < 5; ++k)
                runs << (bars[k] == 'w' ? 3 : 1) << (spaces[k] == 'w' ? 3 : 1);
        }
        // Stop pattern: wide bar, narrow space, narrow bar. The run count is then 4 + 10 per pair
        // + 3, always odd, so the symbol starts and ends on a bar.
        runs << 3 << 1 << 1;
        constexpr int unit = 3;
        constexpr int quiet = 10 * unit;
        // Width is both quiet zones plus every run at three pixels a unit. For example, the 60
        // pixels of quiet zone gain 12 pixels for the start pattern's 4 units and 15 for the stop
        // pattern's 5.
        int width = 2 * quiet;
        for (int run : runs)
            width += run * unit;
        QImage picture(width, 120, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        int x = quiet;
        // Runs alternate starting with a bar, so only every other run is painted, and the spaces
        // stay white from the fill.
        bool bar = true;
        for (int run : runs) {
            if (bar)
                painter.fillRect(x, 10, run * unit, 100, Qt::black);
            x += run * unit;
            bar = !bar;
        }
        return picture;
    }

    // Scratch directory for the card files; it is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(QrScan, TheOwnCardCarriesTheOwnIdAndSharesItsPicture)
{
    OutsideServiceFakes fakes;
    auto *page = push(new MyCodeViewController);
    // The payload is JSON whose uid is the own id as a string, and the drawn code must decode back
    // to exactly those bytes.
    const QJsonObject payload = QJsonDocument::fromJson(page->payload()).object();
    EXPECT_EQ(payload.value("uid"), QString::number(ownId));
    const auto read = QrCodeReader::decode(page->codeImageView()->pixmap().toImage());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toUtf8(), page->payload());

    QStringList tips;
    fakes.share->setStatusTipShower([&tips](const QString &tip) { tips << tip; });
    tap(page->shareButton());
    EXPECT_EQ(fakes.share->calls, QStringList{"share friend"});
    EXPECT_EQ(tips, QStringList{"分享成功"}) << "the sharing client's status tip";
    ASSERT_EQ(fakes.share->shared.size(), 1);
    EXPECT_EQ(fakes.share->shared.first().title, "迅鹿运动");
    EXPECT_EQ(fakes.share->shared.first().imagePath, MyCodeViewController::sharedCardPath());
    const QImage shared(MyCodeViewController::sharedCardPath());
    // The file's pixel size equals the back view's logical size times its device pixel ratio, so
    // the card is saved at full screen resolution.
    EXPECT_EQ(shared.size(), page->backView()->size() * shared.devicePixelRatio());
    EXPECT_TRUE(QrCodeReader::decode(shared)) << "the shared card still reads";
}

TEST_F(QrScan, TheCameraReadsTheCardInItsThirdFrameAndAsksThemToBecomeARelative)
{
    const qint64 other = host.state().accounts.create("13900000001", "secret1", "阿杰").userId;
    const QImage card = cardOf(other);
    // The frames are a blank, a symbol the camera does not accept, the card, and another blank.
    // The reader must stop on the card, so the fourth frame is never shown.
    PlayedCamera *camera = cameraPlaying({blank(), interleaved2of5("12345670"), card, blank()});
    auto *list = push(new MyFriendsViewController);
    EXPECT_EQ(camera->openSources(), 0) << "the camera opens only when the scan is chosen";
    list->handleAddFriendsBtn();
    CameraReaderController *shown = reader();
    ASSERT_NE(shown, nullptr);
    auto *hint = shown->findChild<QLabel *>("hintLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), CameraReaderController::HintText);
    EXPECT_LE(hint->mapTo(shown, QPoint(hint->width(), 0)).x(), shown->width()) << "no line is cut off at the edge";
    EXPECT_EQ(shown->cancelButton()->text(), "取消");
    EXPECT_EQ(shown->albumButton()->text(), "从相册选择");
    // The scan line is 240 wide, centred and 190 down; on a reader 375 wide it starts at x 67.
    EXPECT_EQ(shown->redLine()->geometry(), QRect((shown->width() - 240) / 2, 190, 240, 1));
    // With a working camera, no no-camera label is created at all.
    EXPECT_EQ(shown->noCameraLabel(), nullptr);

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return resultPage() != nullptr; }));
    EXPECT_EQ(camera->framesShown(), 3) << "the first symbol ends the scan";
    EXPECT_TRUE(readerGone());
    EXPECT_EQ(camera->openSources(), 0) << "the camera is let go with the reader";
    CheckResultViewController *page = resultPage();
    // The result page receives the decoded card text unchanged.
    EXPECT_EQ(page->codeString(), QrCodeReader::decode(card).value());
    // The lookup sends the scanned user as qzuserid and the own id as touserid. The add below
    // swaps the roles: it sends the own id as qzuserid and the other id inside the JSON body.
    ASSERT_TRUE(waitForRequests("relative.do", "getuserinfo"));
    const SimRequest info = last("relative.do", "getuserinfo");
    EXPECT_EQ(info.param("qzuserid"), QString::number(other));
    EXPECT_EQ(info.param("touserid"), QString::number(ownId));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->checkResultDic().has_value(); }));
    // Lets the table lay out its row for the lookup reply before the first cell is read.
    TestEnvironment::processEvents();
    auto *row = qobject_cast<FansListCell *>(cells(page->myTableView()).value(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "阿杰");

    tap(page->addButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return top() == list; })) << "a sent request returns to the list";
    const SimRequest add = last("relative.do", "addrelative");
    EXPECT_EQ(add.param("qzuserid"), QString::number(ownId));
    // The body carries exactly these two keys, no more.
    EXPECT_EQ(add.json().keys(), (QStringList{"signtext", "uid"}));
    EXPECT_EQ(add.json().value("uid").toString(), QString::number(other));
    EXPECT_TRUE(toasts().contains("添加申请已发送"));

    // Once they approved, the same card is refused with 8 and the page stays.
    host.state().relations.answer(other, ownId, true, 0);
    // A fresh result page is built from the same decoded text, without a second scan.
    auto *again = push(new CheckResultViewController);
    again->setCodeString(QrCodeReader::decode(card).value());
    again->loadViewIfNeeded();
    // Earlier toasts are cleared, so the refusal toast found below can only come from this second
    // add.
    ToastsOnScreen::clear(window);
    tap(again->addButton());
    // The count of 2 includes the first add, so this waits for the second one.
    ASSERT_TRUE(waitForRequests("relative.do", "addrelative", 2));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("他已经是你的亲友了"); }));
    EXPECT_EQ(top(), again);
}

TEST_F(QrScan, AnInterleaved2of5CodeOrNoCodeKeepsTheCameraReadingUntilCancelled)
{
    const QImage stripes = interleaved2of5("12345670");
    // The album's decoder reads this symbol, so the camera's silence below comes from the camera
    // path, not from a bad picture.
    ASSERT_EQ(QrCodeReader::decode(stripes), QStringLiteral("12345670")) << "the picture holds a readable code";
    PlayedCamera *camera = cameraPlaying({blank(), stripes});
    auto *list = push(new MyFriendsViewController);
    list->handleAddFriendsBtn();
    // Only two frames are supplied, so six shown frames means the camera keeps cycling them while
    // nothing is accepted.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return camera->framesShown() >= 6; }));
    EXPECT_NE(reader(), nullptr);
    EXPECT_EQ(camera->activeSources(), 1);
    EXPECT_EQ(top(), list);
    // No lookup went out, since neither frame produced a result.
    EXPECT_EQ(sent("relative.do", "getuserinfo"), 0);

    tap(reader()->cancelButton());
    ASSERT_TRUE(readerGone());
    // Cancelling releases the camera and leaves the list on top with no alert.
    EXPECT_EQ(camera->openSources(), 0);
    EXPECT_EQ(top(), list);
    EXPECT_TRUE(window->findChildren<AlertView *>().isEmpty());
}

TEST_F(QrScan, TheAlbumReadsEveryCodeAndAlertsOnAPictureWithout)
{
    // A single blank frame keeps the camera path from ending the scan, so only the album can
    // produce a result.
    PlayedCamera *camera = cameraPlaying({blank()});
    auto *list = push(new MyFriendsViewController);
    // The album's reader keeps the symbology the camera leaves out.
    pickerWith(interleaved2of5("12345670"));
    list->handleAddFriendsBtn();
    tap(reader()->albumButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return resultPage() != nullptr; }));
    // Any decoded text goes to the result page, even text that is not a card.
    EXPECT_EQ(resultPage()->codeString(), "12345670");
    EXPECT_TRUE(readerGone());
    EXPECT_EQ(camera->openSources(), 0);

    // Pops the result page so the list is on top again before the second pick.
    nav->popViewControllerAnimated(false);
    pickerWith(blank());
    list->handleAddFriendsBtn();
    tap(reader()->albumButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !window->findChildren<AlertView *>().isEmpty(); }));
    // A picture with no code gets the friends list's own alert text, and the list stays on top.
    EXPECT_EQ(window->findChildren<AlertView *>().first()->message(), MyFriendsViewController::NoCodeText);
    EXPECT_EQ(top(), list);
}

// A picker that notes, the moment its answer has been handed over, whether
// the window shows that something is being worked on.
class WatchedPicker : public InjectedPhotoPicker
{
public:
    using InjectedPhotoPicker::InjectedPhotoPicker;
    // The check runs right after the completion is handed over, so the sign must already be up
    // when the picker returns control, not appear later once decoding ends.
    void pickPhotos(QWidget *presenter, const Options &options, Completion done) override
    {
        InjectedPhotoPicker::pickPhotos(presenter, options, [this, done](const QList<PhotoAsset> &chosen) {
            done(chosen);
            ProgressHUD *hud = ProgressHUD::current();
            // All four must hold: a HUD exists, it is in activity mode, it is not already leaving,
            // and it has status text.
            signShown = hud && hud->mode() == ProgressHUD::Activity && !hud->isDismissing() && !hud->status().isEmpty();
        });
    }
    // Stays false unless the completion has run and found the sign.
    bool signShown = false;
};

// Reading a code from a large photo takes seconds: the reading goes on off
// the GUI thread behind a sign of work, and the sign goes with its outcome.
TEST_F(QrScan, ReadingALargePhotoShowsItsSignUntilTheOutcome)
{
    const qint64 other = host.state().accounts.create("13900000001", "secret1", "阿杰").userId;
    cameraPlaying({blank()});
    // A large white photo with the card drawn well inside it, at 1800, 1300, so the reader has to
    // search a big picture.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter(&photo).drawImage(1800, 1300, cardOf(other));
    const struct
    {
        const char *name;
        QImage picture;
        bool decoded;
    } cases[] = {{"a photo with the card", photo, true}, {"a photo without a code", blank(), false}};
    auto *list = push(new MyFriendsViewController);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh picker for each case, so its request count starts at zero and signShown reflects
        // this case only.
        auto *picker = new WatchedPicker({c.picture});
        PhotoPicker::setShared(std::unique_ptr<PhotoPicker>(picker));
        list->handleAddFriendsBtn();
        tap(reader()->albumButton());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return picker->requests().size() == 1; }));
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return resultPage() != nullptr || !window->findChildren<AlertView *>().isEmpty(); }));
        EXPECT_TRUE(picker->signShown) << "the reading shows its sign";
        EXPECT_EQ(resultPage() != nullptr, c.decoded);
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return ProgressHUD::current() == nullptr; }))
            << "the sign goes with the outcome";
        // Cleanup for the next case: pop the result page, delete the alerts, and let deferred work
        // run.
        if (c.decoded)
            nav->popViewControllerAnimated(false);
        for (AlertView *alert : window->findChildren<AlertView *>())
            delete alert;
        TestEnvironment::processEvents();
    }
}

// To the scan, a file that holds no picture is a picture without a code: it
// gets the scan's own alert, not the picker's notice.
TEST_F(QrScan, AFileThatIsNoPictureGetsTheScansOwnAlert)
{
    cameraPlaying({blank()});
    auto *list = push(new MyFriendsViewController);
    // The picker's only choice is a null image, the case of a file that held no picture.
    pickerWith(QImage());
    list->handleAddFriendsBtn();
    tap(reader()->albumButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !window->findChildren<AlertView *>().isEmpty(); }));
    EXPECT_EQ(window->findChildren<AlertView *>().first()->message(), MyFriendsViewController::NoCodeText);
    // No toast either, so no picker notice appeared alongside the alert.
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(top(), list);
}

TEST_F(QrScan, WithoutACameraTheReaderSaysSoAndOffersTheAlbum)
{
    // An empty frame list leaves the reader without a usable camera.
    Camera::setShared(std::make_unique<PlayedCamera>(QList<QImage>{}));
    const qint64 other = host.state().accounts.create("13900000001", "secret1", "阿杰").userId;
    pickerWith(cardOf(other));
    auto *list = push(new MyFriendsViewController);
    list->handleAddFriendsBtn();
    ASSERT_NE(reader(), nullptr);
    ASSERT_NE(reader()->noCameraLabel(), nullptr);
    EXPECT_TRUE(reader()->noCameraLabel()->isVisible());
    EXPECT_EQ(reader()->noCameraLabel()->text(), CameraReaderController::NoCameraText);
    // No camera source was opened.
    EXPECT_EQ(reader()->source(), nullptr);

    tap(reader()->albumButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return resultPage() != nullptr; }));
    // The decoded card text is JSON whose uid is the other account's id.
    EXPECT_EQ(QJsonDocument::fromJson(resultPage()->codeString().toUtf8()).object().value("uid"),
              QString::number(other));
}

TEST_F(QrScan, TextThatIsNoCardSendsNeitherRequest)
{
    // Three texts that are not a card: a plain digit string, JSON whose uid is not a plain number
    // and holds query separators, and text that is not JSON.
    const QStringList texts = {QStringLiteral("4006381333931"), QStringLiteral(R"({"uid":"12&touserid=1"})"),
                               QStringLiteral("not json")};
    for (const QString &text : texts) {
        ToastsOnScreen::clear(window);
        auto *page = new CheckResultViewController;
        page->setCodeString(text);
        push(page);
        tap(page->addButton());
        TestEnvironment::processEvents();
        // Each text gets the not-a-card toast and leaves the table empty.
        EXPECT_TRUE(toasts().contains(CheckResultViewController::NotACardText)) << qPrintable(text);
        EXPECT_EQ(page->myTableView()->numberOfRows(0), 0);
        nav->popViewControllerAnimated(false);
    }
    // A request that went out would have reached the host before this one.
    await(ServiceRequest::get("relative.do", "getunread", {{"qzuserid", "1"}}));
    // Both counts are read only after that round trip, so they cover every page above.
    EXPECT_EQ(sent("relative.do", "getuserinfo"), 0);
    EXPECT_EQ(sent("relative.do", "addrelative"), 0);
}

TEST_F(QrScan, AnAddReplyWithoutRetCodeIsNotReportedAsSent)
{
    const qint64 other = host.state().accounts.create("13900000002", "secret1", "阿明").userId;
    auto *page = push(new CheckResultViewController);
    page->setCodeString(QrCodeReader::decode(cardOf(other)).value());
    page->loadViewIfNeeded();
    // The row height matches the fans cell's fixed height.
    EXPECT_EQ(page->myTableView()->rowHeight(), FansListCell::kHeight) << "the row shows both lines";
    // The preloaded reply has Result 0 but no RetCode, which must not count as accepted.
    host.preloadJson("relative.do", "addrelative", {{"Result", 0}});
    tap(page->addButton());
    ASSERT_TRUE(waitForRequests("relative.do", "addrelative"));
    EXPECT_FALSE(toasts().contains("添加申请已发送"));
    // The page stays, since the add was not confirmed.
    EXPECT_EQ(top(), page);
}

} // namespace
