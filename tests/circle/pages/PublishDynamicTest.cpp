#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "circle/CircleFeed.h"
#include "circle/MomentCache.h"
#include "circle/PublishMomentFlow.h"
#include "circle/pages/DSComposePhotosView.h"
#include "circle/pages/DSComposeToolbar.h"
#include "circle/pages/DSTextView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/PublishDynamicViewController.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/SocialCircleController.h"
#include "platform/core/Clock.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/InjectedKeyboard.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/Screen.h"
#include "tests/circle/pages/CirclePagesFixture.h"
#include "tests/circle/pages/CircleSeed.h"
#include "tests/support/CameraPhoto.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/LoadedPicture.h"
#include "tests/support/TextViewInput.h"
#include "ui/DSComposePhotoViewCell.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString kEmoji = QStringLiteral("\U0001F600"); // two UTF-16 units

QImage solid(QColor color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class PublishDynamic : public CirclePagesFixture
{
protected:
    void SetUp() override
    {
        CirclePagesFixture::SetUp();
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshCircle,
                                                        [this](const Notification &) {
                                                            ++refreshes;
                                                            storedAtRefresh = int(host.state().cloudObjects.size());
                                                        });
    }

    PublishDynamicViewController *open(const QString &imagePath = QString())
    {
        auto *page = new PublishDynamicViewController;
        page->setImagePath(imagePath);
        return push(page);
    }

    void choosePhotos(PublishDynamicViewController *page, QList<QImage> images)
    {
        photoPicker->setImages(std::move(images));
        const int count = int(photoPicker->requests().size());
        QTest::mouseClick(page->toolbar()->buttons().first(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return photoPicker->requests().size() > count && !page->photosView()->cells().isEmpty(); }));
    }

    // Chooses the files `names` of `dir` in the desktop picker's file dialog,
    // opened from the grid's add button. It returns once the dialog has
    // taken them, while their photos are still being prepared.
    void pickFiles(PublishDynamicViewController *page, const QString &dir, const QStringList &names)
    {
        QTest::mouseClick(page->photosView()->addButton(), Qt::LeftButton);
        QFileDialog *dialog = window->findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir);
        QStringList quoted;
        for (const QString &name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(fileName, nullptr);
        fileName->setText(quoted.join(QLatin1Char(' ')));
        QTest::keyClick(fileName, Qt::Key_Return);
    }
    static QList<QWidget *> pendingTiles(PublishDynamicViewController *page)
    {
        return page->photosView()->findChildren<QWidget *>(QStringLiteral("preparingPhoto"));
    }

    QList<SimRequest> addMoments() const { return host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("addMoment")); }

    // The host's moments of the own user with `text`.
    QList<SimMoments::Moment> ownMoments(const QString &text)
    {
        QList<SimMoments::Moment> found;
        for (const SimMoments::Moment &moment : host.state().moments.moments)
            if (moment.userId == kUserId && moment.text == text)
                found.append(moment);
        return found;
    }

    // Taps "发布" and waits for the HUD's error that ends the try.
    QString publishUntilError()
    {
        tapBarButton(QStringLiteral("publish"));
        ProgressHUD *hud = nullptr;
        const bool ended = TestEnvironment::waitUntil([&] {
            hud = ProgressHUD::forWindow(window);
            return hud && hud->isVisible() && hud->mode() == ProgressHUD::Error;
        });
        return ended ? hud->status() : QStringLiteral("(no error shown)");
    }

    // Publishes `text` with `photos` from a page of its own while the host
    // cuts the create's connection after taking it, then leaves the page.
    void publishUnknown(const QString &text, const QList<QImage> &photos)
    {
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
        PublishDynamicViewController *page = open();
        choosePhotos(page, photos);
        page->textView()->setText(text);
        EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(backAtRoot());
    }

    // Publishes `text` with `photos` from a page of its own and waits for the
    // feed to be told.
    void publishFromNewPage(const QString &text, const QList<QImage> &photos)
    {
        const int told = refreshes;
        PublishDynamicViewController *page = open();
        choosePhotos(page, photos);
        page->textView()->setText(text);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == told + 1; }));
    }

    QObject observer;
    int refreshes = 0;
    int storedAtRefresh = -1;
};

TEST_F(PublishDynamic, TheTextStopsAtThreeHundredUnitsWithoutSplittingACharacter)
{
    const struct
    {
        const char *name;
        QString before;
        QString typed;
        QString pasted;
        QString after;
    } cases[] = {
        {"the 301st unit", QString(300, 'a'), "b", {}, QString(300, 'a')},
        {"a paste to 320", QString(290, 'a'), {}, QString(30, 'y'), QString(290, 'a') + QString(10, 'y')},
        {"an emoji that fits exactly", QString(298, 'a'), {}, kEmoji, QString(298, 'a') + kEmoji},
        {"an emoji across the edge", QString(299, 'a'), {}, kEmoji, QString(299, 'a')},
        {"a flag (two pairs) across the edge", QString(297, 'a'), {}, QStringLiteral("\U0001F1E8\U0001F1F3"),
         QString(297, 'a')},
    };
    PublishDynamicViewController *page = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page->textView()->setText(c.before);
        page->textView()->moveCursor(QTextCursor::End);
        typeThenPaste(page->textView(), c.typed, c.pasted);
        EXPECT_EQ(page->textView()->toPlainText(), c.after);
    }
}

// The desktop's file dialog adds its files to the photos already chosen
// (the Home snapshot among them), up to six, and tells what it could not
// read or could not fit.
TEST_F(PublishDynamic, AFilePickAddsToThePhotosChosenAndTellsWhatItLeftOut)
{
    QTemporaryDir dir;
    const auto path = [&](const QString &name) { return QDir(dir.path()).filePath(name); };
    const QList<QPair<QString, QColor>> pictures{
        {"snapshot.png", Qt::darkGreen}, {"a.png", Qt::red},    {"b.png", Qt::green},    {"c.png", Qt::blue},
        {"d.png", Qt::yellow},           {"e.png", Qt::cyan},   {"f.png", Qt::magenta}};
    for (const auto &picture : pictures)
        ASSERT_TRUE(solid(picture.second).save(path(picture.first)));
    QFile broken(path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    PublishDynamicViewController *page = open(path("snapshot.png"));
    ASSERT_EQ(page->photosView()->cells().size(), 1);

    const auto pick = [&](const QStringList &names, int photos) {
        pickFiles(page, dir.path(), names);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->photosView()->cells().size() == photos; }));
    };
    pick({"a.png"}, 2);
    EXPECT_TRUE(toasts().isEmpty());
    pick({"b.png", "broken.png", "a.png", "c.png", "d.png", "e.png", "f.png"}, 6);
    ASSERT_TRUE(waitForToast(QStringLiteral("1个文件不是可读的图片,未添加；最多6张照片,多出的1张未添加")));
    const QList<QImage> &chosen = page->photosView()->selectedPhotos();
    ASSERT_EQ(chosen.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(chosen.at(i).pixelColor(5, 5), pictures.at(i).second) << pictures.at(i).first.toStdString();
}

// A phone's photo still being prepared shows as a pending tile at once, and
// a publish tapped meanwhile waits for it: the moment carries the photo,
// from the feed's publisher and from the Home snapshot's alike.
TEST_F(PublishDynamic, APhotoStillBeingPreparedShowsAtOnceAndJoinsAMomentPublishedMeanwhile)
{
    QTemporaryDir dir;
    const QString phone = QDir(dir.path()).filePath(QStringLiteral("phone.jpg"));
    const QString snapshot = QDir(dir.path()).filePath(QStringLiteral("homepageJieTu.jpg"));
    ASSERT_TRUE(writePhonePhoto(phone, QSize(8000, 6000)));
    ASSERT_TRUE(solid(Qt::darkGreen).save(snapshot));
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    const int side = Screen::longestPixelSide();
    for (const QString &preset : {QString(), snapshot}) {
        SCOPED_TRACE(preset.isEmpty() ? "from the feed" : "from the Home snapshot");
        const int refreshesBefore = refreshes;
        PublishDynamicViewController *page = open(preset);
        pickFiles(page, dir.path(), {QStringLiteral("phone.jpg")});
        EXPECT_EQ(pendingTiles(page).size(), 1) << "the grid shows the photo coming at once";
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == refreshesBefore + 1; }));
        const QStringList pictures = host.state().moments.moments.last().pictures;
        ASSERT_EQ(pictures.size(), preset.isEmpty() ? 1 : 2);
        const QString key = pictures.last().section(QLatin1Char('/'), -1);
        const QImage stored = QImage::fromData(host.state().files.value(QStringLiteral("cloud/") + key));
        EXPECT_EQ(stored.size(), QSize(side, side * 3 / 4)) << "the photo, fitted to the screen";
    }
}

// While a pick is being prepared, it will hand back the photos chosen when
// it began: the chosen tiles offer no delete then, and a tap where the
// button was deletes nothing. Once the pick has answered, every tile has its
// delete button again.
TEST_F(PublishDynamic, WhileAPickIsPreparedTheChosenTilesOfferNoDelete)
{
    QTemporaryDir dir;
    const auto path = [&](const QString &name) { return QDir(dir.path()).filePath(name); };
    ASSERT_TRUE(solid(Qt::red).save(path("a.png")));
    ASSERT_TRUE(writePhonePhoto(path("phone.jpg"), QSize(8000, 6000)));
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    PublishDynamicViewController *page = open();
    pickFiles(page, dir.path(), {QStringLiteral("a.png")});
    DSComposePhotosView *photos = page->photosView();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return photos->cells().size() == 1 && pendingTiles(page).isEmpty(); }));
    ASSERT_TRUE(photos->cells().first()->deletePhotoButton()->isVisible());

    pickFiles(page, dir.path(), {QStringLiteral("phone.jpg")});
    ASSERT_EQ(pendingTiles(page).size(), 1) << "the phone's photo is being prepared";
    ASSERT_EQ(photos->cells().size(), 1);
    QPushButton *button = photos->cells().first()->deletePhotoButton();
    EXPECT_FALSE(button->isVisible()) << "no delete is offered while the pick is prepared";
    FingerDrag::tap(photos->cells().first(), button->geometry().center());

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return photos->cells().size() == 2 && pendingTiles(page).isEmpty(); }, 20000));
    EXPECT_EQ(photos->selectedPhotos().first().pixelColor(5, 5), QColor(Qt::red)) << "a tap where the button was deletes nothing";
    for (DSComposePhotoViewCell *cell : photos->cells())
        EXPECT_TRUE(cell->deletePhotoButton()->isVisible());
}

// A file that turns out to hold no picture is told when the pick answers;
// a publish that was waiting for it does not go without it, and goes when
// tapped again.
TEST_F(PublishDynamic, APictureThatFailsIsToldAndThePublishWaitingForItStays)
{
    QTemporaryDir dir;
    QFile broken(QDir(dir.path()).filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    PhotoPicker::setShared(std::make_unique<DesktopPhotoPicker>());
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("等一下"));
    pickFiles(page, dir.path(), {QStringLiteral("broken.jpg")});
    EXPECT_EQ(pendingTiles(page).size(), 1);
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(waitForToast(QStringLiteral("1个文件不是可读的图片,未添加")));
    EXPECT_TRUE(pendingTiles(page).isEmpty());
    EXPECT_TRUE(page->photosView()->cells().isEmpty());
    ASSERT_EQ(nav->topViewController(), page) << "the moment waits for the user";

    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    ASSERT_EQ(addMoments().size(), 1);
    EXPECT_EQ(QString::fromUtf8(addMoments().first().body), QStringLiteral("等一下"));
    EXPECT_TRUE(host.state().moments.moments.last().pictures.isEmpty());
}

// A camera-sized photo goes up screen-sized, so the moment's viewer can
// load the full picture.
TEST_F(PublishDynamic, ACameraSizedPhotoGoesUpScreenSizedAndOpensAgain)
{
    PublishDynamicViewController *page = open();
    choosePhotos(page, {cameraPhoto()});
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    const QByteArray stored = host.state().cloudObjects.last().data;
    EXPECT_LE(stored.size(), ImageLoader::kMaxBodyBytes);
    const int side = Screen::longestPixelSide();
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(side, side * 3 / 4));
    EXPECT_FALSE(loadedPicture(QUrl(host.state().moments.moments.last().pictures.first())).isNull());
}

TEST_F(PublishDynamic, ThePlusTileOpensThePickerWithThePhotosChosenSoFar)
{
    PublishDynamicViewController *page = open();
    photoPicker->setImages({solid(Qt::red)});
    QPushButton *add = page->photosView()->addButton();
    ASSERT_TRUE(add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->photosView()->cells().size() == 1; }));
    ASSERT_EQ(photoPicker->requests().size(), 1);

    photoPicker->setImages({solid(Qt::red), solid(Qt::green)});
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->photosView()->cells().size() == 2; }));
    ASSERT_EQ(photoPicker->requests().size(), 2);
    EXPECT_EQ(photoPicker->requests().last().preselected.size(), 1);
    EXPECT_EQ(photoPicker->requests().last().maximumCount, 6);
}

TEST_F(PublishDynamic, TheToolbarRidesOnTheKeyboardAndADragOnTheTextEndsEditing)
{
    constexpr int kSlideMs = 250;
    auto soft = std::make_unique<InjectedKeyboard>(kSlideMs);
    InjectedKeyboard *keyboard = soft.get();
    SoftKeyboard::setShared(std::move(soft));
    PublishDynamicViewController *page = open();
    page->textView()->setFocus();
    ManualTime time;
    const int resting = page->toolbar()->y();
    keyboard->show(260);
    time.advance(kSlideMs);
    EXPECT_EQ(page->toolbar()->y(), resting - 260);

    ASSERT_TRUE(page->textView()->hasFocus());
    FingerDrag::dragBy(page->textView()->viewport(), QPoint(60, 120), QPoint(0, 80));
    EXPECT_FALSE(page->textView()->hasFocus());
    keyboard->hide();
    time.advance(kSlideMs);
    EXPECT_EQ(page->toolbar()->y(), resting);
    SoftKeyboard::setShared(nullptr);
}

TEST_F(PublishDynamic, ThreePhotosJoinTheMomentInOrderAndTheFeedIsToldAfterTheThird)
{
    PublishDynamicViewController *page = open();
    EXPECT_EQ(page->title(), QStringLiteral("个人动态"));
    choosePhotos(page, {solid(Qt::red), solid(Qt::green), solid(Qt::blue)});
    const PhotoPicker::Options asked = photoPicker->requests().first();
    EXPECT_EQ(asked.minimumCount, 1);
    EXPECT_EQ(asked.maximumCount, 6);
    EXPECT_EQ(page->photosView()->cells().size(), 3);

    page->textView()->setText(QStringLiteral("跑完了\\\\ 5公里\\n"));
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(storedAtRefresh, 3) << "the feed is told after the third photo is stored";

    ASSERT_EQ(addMoments().size(), 1);
    EXPECT_EQ(addMoments().first().verb, "POST");
    EXPECT_EQ(QString::fromUtf8(addMoments().first().body), QStringLiteral("跑完了 5公里n"));
    EXPECT_EQ(addMoments().first().queryValue(QStringLiteral("qzUserId")), QStringLiteral("10001"));

    QStringList picIndexes;
    for (const SimRequest &token : host.requestsTo(QStringLiteral("storage.do"), QStringLiteral("picuptoken")))
        picIndexes << token.queryValue(QStringLiteral("picIndex"));
    std::sort(picIndexes.begin(), picIndexes.end());
    EXPECT_EQ(picIndexes, QStringList({"1", "2", "3"}));

    QSet<QString> seconds;
    QMap<int, QString> keyByIndex;
    for (const auto &object : host.state().cloudObjects) {
        const auto match = QRegularExpression(QStringLiteral("^10001_(\\d+)_(\\d)\\.jpg$")).match(object.key);
        ASSERT_TRUE(match.hasMatch()) << object.key.toStdString();
        seconds << match.captured(1);
        keyByIndex.insert(match.captured(2).toInt(), object.key);
        EXPECT_TRUE(object.params.contains({QStringLiteral("x:picIndex"), QString::number(match.captured(2).toInt() + 1)}));
        EXPECT_TRUE(object.params.contains({QStringLiteral("x:qzuserid"), QStringLiteral("10001")}));
    }
    EXPECT_EQ(seconds.size(), 1) << "one seconds value for the moment's keys";
    EXPECT_EQ(keyByIndex.keys(), QList<int>({0, 1, 2}));

    const SimMoments::Moment &moment = host.state().moments.moments.last();
    EXPECT_EQ(moment.text, QStringLiteral("跑完了 5公里n"));
    ASSERT_EQ(moment.pictures.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(moment.pictures[i].endsWith(keyByIndex.value(i))) << i;
    const QImage third = QImage::fromData(host.state().files.value(QStringLiteral("cloud/") + keyByIndex.value(2)));
    EXPECT_GT(third.pixelColor(10, 10).blue(), 240);
}

// Whether `view` shows whole in the strip's visible part.
bool shownWhole(QWidget *view, QAbstractScrollArea *strip)
{
    const QRect in(view->mapTo(strip->viewport(), QPoint(0, 0)), view->size());
    return view->isVisible() && strip->viewport()->rect().contains(in);
}

TEST_F(PublishDynamic, SixPhotosScrollSidewaysByDragAndWheelAndTheLastCanBeDeleted)
{
    PublishDynamicViewController *page = open();
    QList<QImage> six;
    for (const QColor color : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow})
        six << solid(color);
    choosePhotos(page, six);
    DSComposePhotosView *photos = page->photosView();
    ASSERT_EQ(photos->cells().size(), 6);
    QScrollArea *strip = photos->collectionView();
    QWidget *lastDelete = photos->cells().last()->deletePhotoButton();
    ASSERT_FALSE(shownWhole(lastDelete, strip));

    // A drag from the first photo to the left, past the strip's end.
    FingerDrag::dragBy(photos->cells().first(), QPoint(60, 40), QPoint(-400, 0), 8);
    TestEnvironment::processEvents();
    EXPECT_TRUE(shownWhole(lastDelete, strip)) << "the sixth photo and its delete button show";
    const QRect last(photos->cells().last()->mapTo(strip->viewport(), QPoint(0, 0)), photos->cells().last()->size());
    EXPECT_EQ(last.right(), strip->viewport()->rect().right()) << "the strip stops at its end";
    EXPECT_EQ(photos->assetsArray().size(), 6) << "a drag deletes nothing";

    // The ordinary wheel goes back to the start and forth to the end.
    const QPoint middle = strip->rect().center();
    for (int turn = 0; turn < 20; ++turn)
        FingerDrag::wheel(strip, middle, 120);
    EXPECT_TRUE(shownWhole(photos->cells().first(), strip));
    EXPECT_FALSE(shownWhole(lastDelete, strip));
    for (int turn = 0; turn < 20; ++turn)
        FingerDrag::wheel(strip, middle, -120);
    ASSERT_TRUE(shownWhole(lastDelete, strip));

    FingerDrag::tap(lastDelete, QPoint(lastDelete->width() / 2, lastDelete->height() / 2));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return photos->assetsArray().size() == 5; }));
    EXPECT_EQ(photos->selectedPhotos().last().pixel(0, 0), QColor(Qt::magenta).rgb()) << "the sixth is gone";
}

TEST_F(PublishDynamic, AnEmptyTextWithoutPhotosIsStillSentAndTheFeedToldAtOnce)
{
    open();
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    ASSERT_EQ(addMoments().size(), 1);
    EXPECT_TRUE(addMoments().first().body.isEmpty());
    EXPECT_TRUE(host.requestsTo(QStringLiteral("storage.do")).isEmpty());
}

TEST_F(PublishDynamic, ARefusedMomentKeepsThePageWithItsTextAndPhotos)
{
    shortenTimeouts(300);
    const struct
    {
        const char *name;
        SimReply reply;
    } cases[] = {
        {"not JSON", SimReply::text("<html>busy</html>")},
        {"RetCode 1", SimReply::json({{QStringLiteral("RetCode"), 1}})},
        {"no RetCode", SimReply::json({{QStringLiteral("MomentId"), 7}})},
    };
    PublishDynamicViewController *page = open();
    choosePhotos(page, {solid(Qt::red)});
    page->textView()->setText(QStringLiteral("今天"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToastsOnScreen::clear(window);
        host.preload(QStringLiteral("moments.do"), QStringLiteral("addMoment"), c.reply);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(waitForToast(QStringLiteral("发布失败")));
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(page->textView()->toPlainText(), QStringLiteral("今天"));
        EXPECT_EQ(page->photosView()->selectedPhotos().size(), 1);
    }
    EXPECT_TRUE(host.requestsTo(QStringLiteral("storage.do")).isEmpty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(PublishDynamic, PublishingToASlowHostHoldsThePageUntilTheReply)
{
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("慢"));
    SimReply::Responder answer;
    host.preload("moments.do", "addMoment", SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
    QAbstractButton *publish = nav->navigationBar()->buttonNamed(QStringLiteral("publish"));
    FingerDrag::tap(publish, publish->rect().center());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));

    expectHeldByHud(page, PublishDynamicViewController::kPublishingText);
    FingerDrag::tap(publish, publish->rect().center());
    TestEnvironment::processEvents();
    EXPECT_EQ(addMoments().size(), 1) << "no second publish";

    ASSERT_TRUE(answer(SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("MomentId"), 77}})));
    ASSERT_TRUE(backAtRoot());
    EXPECT_TRUE(hudGone()) << "the HUD goes with the reply";
}

TEST_F(PublishDynamic, APublishThatGetsNoReplyInTimeSaysSoAndKeepsThePage)
{
    shortenTimeouts(300);
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("今天"));
    host.preload("moments.do", "addMoment", SimReply::hanging());
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        ProgressHUD *hud = ProgressHUD::forWindow(window);
        return hud && hud->isVisible() && hud->mode() == ProgressHUD::Error;
    }));
    EXPECT_EQ(ProgressHUD::forWindow(window)->status(), "网络超时，未能确认是否发布成功");
    EXPECT_FALSE(toasts().contains("发布失败"));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->textView()->toPlainText(), QStringLiteral("今天"));

    // The page may publish again: the host never made the moment, so it goes again.
    host.clearPreloads();
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    EXPECT_EQ(addMoments().size(), 2);
}

// The host makes the moment but its answer never comes: the result is
// unknown, and a later "发布" finishes that moment with its photos instead of
// making another. While the host stays silent, a further "发布" cannot tell
// either and sends nothing new.
TEST_F(PublishDynamic, AMomentTheHostTookIsFinishedWithItsPhotosAndNotMadeAgain)
{
    shortenTimeouts(300);
    PublishDynamicViewController *page = open();
    choosePhotos(page, {solid(Qt::red), solid(Qt::blue)});
    page->textView()->setText(QStringLiteral("晚到的\\一条"));
    const QString held = QStringLiteral("晚到的一条");
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
    ASSERT_EQ(ownMoments(held).size(), 1) << "the host made the moment";
    EXPECT_TRUE(ownMoments(held).first().pictures.isEmpty());

    host.pause();
    EXPECT_EQ(publishUntilError(), QStringLiteral("网络超时，未能确认是否发布成功"));
    EXPECT_FALSE(toasts().contains(QStringLiteral("发布失败")));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->photosView()->selectedPhotos().size(), 2);
    host.resume();

    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    const QList<SimMoments::Moment> moments = ownMoments(held);
    ASSERT_EQ(moments.size(), 1) << "one moment, not two";
    EXPECT_EQ(moments.first().pictures.size(), 2) << "the moment got its photos";
    EXPECT_EQ(addMoments().size(), 1);
}

// The same text published before the first press is another moment: the
// check looks only from the first press on, and a host that never made the
// moment gets it once.
TEST_F(PublishDynamic, AfterAnUnknownEndOnlyAMomentMadeSinceTheFirstPressCounts)
{
    shortenTimeouts(300);
    CircleSeed::moment(host, kUserId, QStringLiteral("我"), QStringLiteral("又是晨跑"), Clock::nowMs() - 600000);
    PublishDynamicViewController *page = open();
    choosePhotos(page, {solid(Qt::red)});
    page->textView()->setText(QStringLiteral("又是晨跑"));
    host.preload(QStringLiteral("moments.do"), QStringLiteral("addMoment"), SimReply::hanging());
    EXPECT_EQ(publishUntilError(), QStringLiteral("网络超时，未能确认是否发布成功"));
    host.clearPreloads();

    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    const QList<SimMoments::Moment> moments = ownMoments(QStringLiteral("又是晨跑"));
    ASSERT_EQ(moments.size(), 2);
    EXPECT_EQ(addMoments().size(), 2) << "the check found no moment of its own, so it was made";
}

// The host takes the moment and the connection then closes with no answer
// (a failure after its commit, a proxy reset), on a connection kept alive:
// the page says the result is not known, the moment went out once, and
// every further press finds it on the host instead of making another.
TEST_F(PublishDynamic, AMomentTheHostTookBeforeItsConnectionClosedGoesOutOnce)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("只发一次"));

    EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
    EXPECT_EQ(addMoments().size(), 1) << "the network layer sent it no second time";
    EXPECT_EQ(ownMoments(QStringLiteral("只发一次")).size(), 1);
    EXPECT_EQ(nav->topViewController(), page);

    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    EXPECT_EQ(ownMoments(QStringLiteral("只发一次")).size(), 1);
    EXPECT_EQ(addMoments().size(), 1);
}

// A gateway's 502 after the host took the moment is no refusal: the result
// is unknown, and the next press finds the moment.
TEST_F(PublishDynamic, AServerErrorLeavesTheMomentUnknownAndItIsNotMadeTwice)
{
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::BadGateway);
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("网关"));
    EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
    EXPECT_FALSE(toasts().contains(QStringLiteral("发布失败")));

    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    EXPECT_EQ(ownMoments(QStringLiteral("网关")).size(), 1);
    Q_UNUSED(page)
}

// The unknown moment is the user's, not the page's: left and opened again,
// the publisher with the same text and photos finds the moment and gives it
// the photos; it makes no second one.
TEST_F(PublishDynamic, AReopenedPublisherFindsTheMomentAndMakesNoSecond)
{
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    PublishDynamicViewController *first = open();
    choosePhotos(first, {solid(Qt::red), solid(Qt::blue)});
    first->textView()->setText(QStringLiteral("再开一次"));
    EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(backAtRoot());

    PublishDynamicViewController *second = open();
    choosePhotos(second, {solid(Qt::red), solid(Qt::blue)});
    second->textView()->setText(QStringLiteral("再开一次"));
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(backAtRoot());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    const QList<SimMoments::Moment> moments = ownMoments(QStringLiteral("再开一次"));
    ASSERT_EQ(moments.size(), 1);
    EXPECT_EQ(moments.first().pictures.size(), 2);
    EXPECT_EQ(addMoments().size(), 1);
}

// The photos stored for a moment, in their order, by the colour of their
// middle. (Two posts in one second share their photos' keys, so the stored
// objects are read, not the files their addresses name.)
QList<QRgb> pictureColours(ServiceHostSim &host, const SimMoments::Moment &moment)
{
    QMap<int, QRgb> colours;
    for (const ServiceHostState::CloudObject &object : host.state().cloudObjects) {
        if (object.grant.kind != QStringLiteral("moment") || object.grant.momentId != moment.id)
            continue;
        const QImage picture = QImage::fromData(object.data);
        // JPEG moves a solid colour a little: each channel to its nearer end.
        const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        colours.insert(object.grant.picIndex,
                       qRgb(c.red() > 127 ? 255 : 0, c.green() > 127 ? 255 : 0, c.blue() > 127 ? 255 : 0));
    }
    EXPECT_EQ(colours.size(), moment.pictures.size()) << "each stored photo is one of the moment's";
    return colours.values();
}

QList<QRgb> rgbs(const QList<QImage> &photos)
{
    QList<QRgb> colours;
    for (const QImage &photo : photos)
        colours.append(photo.pixel(0, 0) | 0xff000000);
    return colours;
}

// A post is known by all it carries: after a moment whose result is not
// known, a post that differs in any photo (with the same text, or none) is
// not taken for it; it makes its own moment with its own photos. The first
// post sent again then finds its own moment, never the other one.
TEST_F(PublishDynamic, APostWithOtherPhotosAfterAnUnknownOneMakesItsOwnMoment)
{
    const struct
    {
        const char *label;
        QString text;
        QList<QImage> first;
        QList<QImage> second;
    } cases[] = {
        {"no text, another photo", QString(), {solid(Qt::red)}, {solid(Qt::blue)}},
        {"the same text, other photos", QStringLiteral("早安"), {solid(Qt::red), solid(Qt::green)},
         {solid(Qt::blue), solid(Qt::yellow)}},
        {"the same text, one photo more", QStringLiteral("早安呀"), {solid(Qt::red)}, {solid(Qt::red), solid(Qt::blue)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype movesBefore = addMoments().size();
        const qsizetype momentsBefore = ownMoments(c.text).size();
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
        PublishDynamicViewController *first = open();
        choosePhotos(first, c.first);
        first->textView()->setText(c.text);
        EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(backAtRoot());

        refreshes = 0;
        PublishDynamicViewController *second = open();
        choosePhotos(second, c.second);
        second->textView()->setText(c.text);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
        EXPECT_EQ(addMoments().size(), movesBefore + 2) << "the other post made its own moment";
        QList<SimMoments::Moment> moments = ownMoments(c.text).mid(momentsBefore);
        ASSERT_EQ(moments.size(), 2);
        EXPECT_TRUE(pictureColours(host, moments.at(0)).isEmpty()) << "the unknown one got no other post's photos";
        EXPECT_EQ(pictureColours(host, moments.at(1)), rgbs(c.second));

        // The first post again: it finds its own moment and finishes it.
        refreshes = 0;
        PublishDynamicViewController *again = open();
        choosePhotos(again, c.first);
        again->textView()->setText(c.text);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
        EXPECT_EQ(addMoments().size(), movesBefore + 2) << "nothing made twice";
        moments = ownMoments(c.text).mid(momentsBefore);
        ASSERT_EQ(moments.size(), 2);
        EXPECT_EQ(pictureColours(host, moments.at(0)), rgbs(c.first));
        EXPECT_EQ(pictureColours(host, moments.at(1)), rgbs(c.second));
    }
}

// Two posts of one content that both end unknown: each sent again finds the
// moment it made itself, whichever goes first, and finishes it with its own
// photos; the moment the other one made is never taken.
TEST_F(PublishDynamic, TwoUnknownPostsOfOneContentEachFinishTheirOwnMoment)
{
    const struct
    {
        const char *label;
        QString text;
        bool firstAgainFirst;
    } cases[] = {
        {"no text, the first sent again first", QString(), true},
        {"no text, the second sent again first", QString(), false},
        {"the same text, the first sent again first", QStringLiteral("早安"), true},
        {"the same text, the second sent again first", QStringLiteral("早安"), false},
    };
    const QList<QImage> red{solid(Qt::red)};
    const QList<QImage> blue{solid(Qt::blue), solid(Qt::green)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype createsBefore = addMoments().size();
        const qsizetype momentsBefore = ownMoments(c.text).size();
        ASSERT_NO_FATAL_FAILURE(publishUnknown(c.text, red));
        ASSERT_NO_FATAL_FAILURE(publishUnknown(c.text, blue));
        ASSERT_EQ(ownMoments(c.text).size(), momentsBefore + 2) << "the host made both";

        if (c.firstAgainFirst) {
            ASSERT_NO_FATAL_FAILURE(publishFromNewPage(c.text, red));
            ASSERT_NO_FATAL_FAILURE(publishFromNewPage(c.text, blue));
        } else {
            ASSERT_NO_FATAL_FAILURE(publishFromNewPage(c.text, blue));
            ASSERT_NO_FATAL_FAILURE(publishFromNewPage(c.text, red));
        }
        EXPECT_EQ(addMoments().size(), createsBefore + 2) << "nothing made again";
        const QList<SimMoments::Moment> moments = ownMoments(c.text).mid(momentsBefore);
        ASSERT_EQ(moments.size(), 2) << "one moment per post";
        EXPECT_EQ(pictureColours(host, moments.at(0)), rgbs(red));
        EXPECT_EQ(pictureColours(host, moments.at(1)), rgbs(blue));
    }
}

// An unknown post is kept in the user's store: after the app quits and
// starts again, the same post finds the moment the host made and finishes
// it; nothing is made twice.
TEST_F(PublishDynamic, AnUnknownPostOutlivesARestartAndIsNotMadeAgain)
{
    const QList<QImage> photo{solid(Qt::red)};
    ASSERT_NO_FATAL_FAILURE(publishUnknown(QStringLiteral("重启"), photo));
    restartApp();
    ASSERT_NO_FATAL_FAILURE(publishFromNewPage(QStringLiteral("重启"), photo));
    EXPECT_EQ(addMoments().size(), 1) << "no second create";
    const QList<SimMoments::Moment> moments = ownMoments(QStringLiteral("重启"));
    ASSERT_EQ(moments.size(), 1);
    EXPECT_EQ(pictureColours(host, moments.first()), rgbs(photo));
}

// `feedPage` (a new Circle feed when none) as the root page, shown, its
// first refresh and counts refresh done.
SocialCircleController *showFeedAtRoot(AppWindow *window, NavigationController *&nav,
                                       SocialCircleController *feedPage = nullptr)
{
    if (!feedPage)
        feedPage = new SocialCircleController;
    QSignalSpy counts(feedPage->feed(), &CircleFeed::countsRefreshed);
    nav = new NavigationController(feedPage);
    window->setRootViewController(nav);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return feedPage->isAppeared() && counts.size() >= 1; }));
    return feedPage;
}

// The pictures the feed's row of `momentId` draws (none when it has no row).
QStringList rowPictures(SocialCircleController *feedPage, qint64 momentId)
{
    const int row = feedPage->feed()->rowOfMoment(momentId);
    if (row < 0)
        return {};
    const IndexPath path{SocialCircleController::MomentSection, row};
    feedPage->myTableView()->scrollToRow(path, TableView::ScrollPositionTop);
    TestEnvironment::processEvents();
    auto *cell = qobject_cast<SocialCircleCell *>(feedPage->myTableView()->cellForRow(path));
    return cell ? cell->photosView()->picUrls() : QStringList();
}

// An unknown post the feed listed before its photos were added: once the
// post is sent again and finds its moment, the feed's row shows the photo
// the host now holds, and the cache keeps it across a restart. Sent again
// after a restart, before the Circle tab is opened (the feed page is made
// at start-up and loads when first shown), the row shows it once opened.
TEST_F(PublishDynamic, TheFeedsRowOfAMomentFinishedLaterShowsItsPhotos)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    const QList<QImage> red{solid(Qt::red)};
    for (const bool afterRestart : {false, true}) {
        SCOPED_TRACE(afterRestart ? "sent again after a restart" : "sent again over the feed");
        const QString text = afterRestart ? QStringLiteral("重启后再发") : QString();
        SocialCircleController *feedPage = showFeedAtRoot(window, nav);
        ASSERT_NO_FATAL_FAILURE(publishUnknown(text, red));
        ASSERT_EQ(ownMoments(text).size(), 1);
        const qint64 momentId = ownMoments(text).first().id;
        const qsizetype creates = addMoments().size();

        QSignalSpy counts(feedPage->feed(), &CircleFeed::countsRefreshed);
        feedPage->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() >= 1; }));
        ASSERT_GE(feedPage->feed()->rowOfMoment(momentId), 0) << "the feed lists the moment";
        EXPECT_TRUE(rowPictures(feedPage, momentId).isEmpty()) << "without its photo yet";

        if (afterRestart) {
            restartApp();
            feedPage = new SocialCircleController;
        }
        refreshes = 0;
        ASSERT_NO_FATAL_FAILURE(publishFromNewPage(text, red));
        EXPECT_EQ(addMoments().size(), creates) << "found, not made again";
        const QStringList held = ownMoments(text).first().pictures;
        ASSERT_EQ(held.size(), 1) << "the host holds the photo";
        if (afterRestart)
            showFeedAtRoot(window, nav, feedPage);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return rowPictures(feedPage, momentId) == held; }))
            << "the row shows what the host holds";
        EXPECT_EQ(MomentCache().getPicUrlArrWithMomentID(momentId), held);

        restartApp();
        feedPage = showFeedAtRoot(window, nav);
        EXPECT_EQ(rowPictures(feedPage, momentId), held) << "also after a restart";
    }
}

// A post whose moment a refresh lists while its photo is still on its way
// (the token is answered late): once the photo is stored the row shows it.
// A read of the moment that fails is made again after the next refresh.
TEST_F(PublishDynamic, AMomentListedBeforeItsPhotoWasStoredShowsItOnceStored)
{
    SocialCircleController *feedPage = showFeedAtRoot(window, nav);
    const auto pullDown = [&] {
        QSignalSpy counts(feedPage->feed(), &CircleFeed::countsRefreshed);
        feedPage->refreshHeader()->beginRefreshing();
        return TestEnvironment::waitUntil([&] { return counts.size() >= 1; });
    };
    for (const bool firstReadFails : {false, true}) {
        SCOPED_TRACE(firstReadFails ? "the first read refused" : "the read answered");
        const QString text = firstReadFails ? QStringLiteral("再读一次") : QStringLiteral("照片在路上");
        host.clearRequests();
        refreshes = 0;
        SimReply::Responder answerToken;
        host.preload(QStringLiteral("storage.do"), QStringLiteral("picuptoken"),
                     SimReply::later([&](SimReply::Responder respond) { answerToken = std::move(respond); }));
        PublishDynamicViewController *page = open();
        choosePhotos(page, {solid(Qt::red)});
        page->textView()->setText(text);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answerToken); }));
        const qint64 momentId = ownMoments(text).first().id;
        ASSERT_TRUE(pullDown());
        ASSERT_GE(feedPage->feed()->rowOfMoment(momentId), 0);
        EXPECT_TRUE(rowPictures(feedPage, momentId).isEmpty());

        host.clearPreloads();
        if (firstReadFails)
            host.preload(QStringLiteral("moments.do"), QStringLiteral("getmomentdetail"), SimReply::json({{"RetCode", 1}}));
        answerToken(host.handle(host.requestsTo(QStringLiteral("storage.do"), QStringLiteral("picuptoken")).first()));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
        const QStringList held = ownMoments(text).first().pictures;
        ASSERT_EQ(held.size(), 1);
        if (firstReadFails) {
            ASSERT_TRUE(TestEnvironment::waitUntil(
                [&] { return !host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getmomentdetail")).isEmpty(); }));
            host.clearPreloads();
            ASSERT_TRUE(pullDown());
        }
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return rowPictures(feedPage, momentId) == held; }));
        EXPECT_EQ(MomentCache().getPicUrlArrWithMomentID(momentId), held);
    }
}

// A host (or a gateway before it) that takes the moment and answers with a
// redirect: a 303 to a page that then answers 408, or a 302 or 301 to a page
// that answers {"RetCode":0}. Neither the page's 408 sends the moment again
// nor its success reads as the moment's answer: the page says the result is
// not known, and the next press finds the moment and gives it its photo.
TEST_F(PublishDynamic, AMomentAnsweredWithARedirectIsMadeOnceAndFoundByTheNextPress)
{
    const struct
    {
        int status;
        SimReply page;
        QString text;
    } cases[] = {
        {303, SimReply::text("request not complete in time", 408), QStringLiteral("改道三零三")},
        {302, SimReply::json({{QStringLiteral("RetCode"), 0}}), QStringLiteral("改道三零二")},
        {301, SimReply::json({{QStringLiteral("RetCode"), 0}}), QStringLiteral("改道三零一")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        host.setRedirectFirst(QStringLiteral("addMoment"), c.status);
        host.setRedirectPage(c.page);
        const qsizetype sentBefore = addMoments().size();
        PublishDynamicViewController *page = open();
        choosePhotos(page, {solid(Qt::red)});
        page->textView()->setText(c.text);

        EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
        EXPECT_FALSE(toasts().contains(QStringLiteral("发布失败")));
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(addMoments().size(), sentBefore + 1);
        ASSERT_EQ(ownMoments(c.text).size(), 1);

        refreshes = 0;
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
        EXPECT_EQ(addMoments().size(), sentBefore + 1) << "looked up, not sent again";
        const QList<SimMoments::Moment> moments = ownMoments(c.text);
        ASSERT_EQ(moments.size(), 1);
        EXPECT_EQ(pictureColours(host, moments.first()), QList<QRgb>{qRgb(255, 0, 0)});
    }
}

// The look-up compares what the host listed with what it listed before the
// first press, never the host's stamps with the phone's clock: a host five
// minutes ahead or behind is found all the same.
TEST_F(PublishDynamic, TheLookUpFindsTheMomentWhateverTheHostsClock)
{
    for (const qint64 offsetMs : {5 * 60000LL, -5 * 60000LL}) {
        SCOPED_TRACE(offsetMs);
        host.state().setClockOffset(offsetMs);
        const QString text = QStringLiteral("时钟%1").arg(offsetMs);
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
        PublishDynamicViewController *page = open();
        page->textView()->setText(text);
        EXPECT_EQ(publishUntilError(), QStringLiteral("未能确认是否发布成功"));
        host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::Answer);
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        EXPECT_EQ(ownMoments(text).size(), 1);
    }
}

// A host that refused the connection got nothing: the page says it could not
// reach it; a silent host may have the moment, and the page says that.
TEST_F(PublishDynamic, ARefusedConnectionIsToldApartFromASilentHost)
{
    shortenTimeouts(300);
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("今天"));
    QUrl refusing;
    {
        ServiceHostSim closed;
        ASSERT_TRUE(closed.listen());
        refusing = closed.baseUrl();
    }
    qputenv("PACELET_SERVICE_HOST", refusing.toEncoded());
    EXPECT_EQ(publishUntilError(), QStringLiteral("无法连接服务器，请检查网络后重试"));
    qputenv("PACELET_SERVICE_HOST", host.baseUrl().toEncoded());

    host.preload(QStringLiteral("moments.do"), QStringLiteral("addMoment"), SimReply::hanging());
    EXPECT_EQ(publishUntilError(), QStringLiteral("网络超时，未能确认是否发布成功"));
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(PublishDynamic, ARefusedTokenOrUploadIsToldAndTheFeedIsNot)
{
    const struct
    {
        const char *name;
        QString path;
        QString method;
    } cases[] = {{"token refused", QStringLiteral("storage.do"), QStringLiteral("picuptoken")},
                 {"upload refused", QStringLiteral("cloud"), QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.clearPreloads();
        ToastsOnScreen::clear(window);
        host.preload(c.path, c.method, SimReply::json({{QStringLiteral("RetCode"), 1}}));
        PublishDynamicViewController *page = open();
        choosePhotos(page, {solid(Qt::red)});
        tapBarButton(QStringLiteral("publish"));
        ASSERT_TRUE(backAtRoot());
        ASSERT_TRUE(waitForToast(QStringLiteral("图片上传失败")));
    }
    EXPECT_EQ(refreshes, 0);
}

TEST_F(PublishDynamic, WithoutNetworkNothingIsSent)
{
    reachability->set(false, false);
    PublishDynamicViewController *page = open();
    page->textView()->setText(QStringLiteral("离线"));
    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(waitForToast(QStringLiteral("请打开网络连接")));
    EXPECT_TRUE(addMoments().isEmpty());
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(PublishDynamic, TheHomeSnapshotThroughTheRouteIsTheOnlyPhoto)
{
    QTemporaryDir dir;
    const QString snapshot = QDir(dir.path()).filePath(QStringLiteral("homepageJieTu.jpg"));
    ASSERT_TRUE(solid(Qt::darkGreen).save(snapshot));
    ViewController *made = PageRoutes::shared().make(PageRouteNames::PublishDynamic, {{QStringLiteral("imagePath"), snapshot}});
    auto *page = qobject_cast<PublishDynamicViewController *>(made);
    ASSERT_NE(page, nullptr);
    push(page);
    ASSERT_EQ(page->photosView()->cells().size(), 1);
    EXPECT_EQ(page->photosView()->selectedPhotos().size(), 1);
    EXPECT_TRUE(page->photosView()->addButton()->isVisible());

    tapBarButton(QStringLiteral("publish"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(host.state().moments.moments.last().pictures.size(), 1);
}

} // namespace
