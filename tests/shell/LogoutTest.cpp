#include "account/AlbumPhotoUpload.h"
#include "account/AvatarUpload.h"
#include "account/pages/MyDetailViewController.h"
#include "activity/StepExchange.h"
#include "activity/pages/HomePageViewController.h"
#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "circle/PublishMomentFlow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "service/ServiceRequest.h"
#include "shell/UserLogUpload.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "store/WatchDataManager.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/HeldOrderedQueue.h"
#include "tests/shell/TwoUsersOnOnePhone.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/DeviceUnbind.h"
#include "watchlink/ReminderCommand.h"
#include "watchlink/pages/DeviceListViewController.h"
#include "watchlink/pages/NewDeviceListCell.h"
#include "watchlink/pages/RemainderViewController.h"
#include "watchlink/pages/SearchAndBindViewController.h"
#include "activity/SyncSession.h"
#include "app/PageRouteNames.h"
#include "platform/ui/PageRoutes.h"
#include "tests/support/BleRoundTrip.h"
#include "watchlink/BleCentral.h"
#include "platform/core/ManualTime.h"
#include "platform/ui/PopupOverlay.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/support/ShownAlert.h"
#include "tests/support/ToastsOnScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The logout's cases, on the two users and their bands.
class Logout : public TwoUsersOnOnePhone
{
protected:
    using TwoUsersOnOnePhone::TwoUsersOnOnePhone;
};

// Band A sends a packet of ten records a second: the logout, and the next
// user's login, come while most of its sync is still to come.
SimBand::Config slowBand()
{
    SimBand::Config config;
    config.recordsPerPacket = 10;
    config.packetDelayMs = 1000;
    // After its first packet the sync waits until the test lets it go on:
    // what was stored before the logout is known.
    config.holdPackets = true;
    return config;
}

class LogoutMidSync : public Logout
{
protected:
    LogoutMidSync()
        : Logout(slowBand())
    {
    }
};

TEST_F(LogoutMidSync, TheNextUserGetsOnlyTheirOwnBandsRecordsAndTheirOwnSyncRunsAtOnce)
{
    HomePageViewController *demoHome = logIn(SimAccountEndpoints::kDemoPhoneNumber);
    ASSERT_NE(demoHome, nullptr);
    const QString demoMac = SimAccountEndpoints::kDemoBandMac;
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return storedUnder(demoMac) >= 10; }, 10000));
    ASSERT_LT(storedUnder(demoMac), 60) << "the logout must come mid-sync";
    // The demo user turns raise-to-light on: it waits behind the sync.
    ASSERT_TRUE(ReminderCommand::send(ConnectReasonScreenLight, true));
    ASSERT_TRUE(ReminderCommand::pending(ConnectReasonScreenLight)->waitsForTheLink());
    logOutFrom(demoHome);
    EXPECT_TRUE(stored().isEmpty());
    host.clearRequests();
    clearToasts();

    HomePageViewController *home = logIn(kNextPhone);
    ASSERT_NE(home, nullptr);
    // The next user's first sync takes the link at once and stores all of band B.
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return storedUnder(kNextMac) == 20; }, 10000));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return home->stepExchange()->pendingRequests() == 0
                                                        && !host.requestsTo("appsubmit.do", "submitstep").isEmpty(); }, 10000));
    EXPECT_FALSE(toasts().contains(BleCentral::kBusyText));
    // Band A's link ended with the logout: it keeps what the app did not
    // store, for its own user's next sync.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bands.band->isConnected(); }));
    EXPECT_LT(bands.band->acknowledgedRecords(), 60);

    for (const Watch_Data &record : stored())
        EXPECT_EQ(record.device_mac.toUpper(), kNextMac) << "a record of band A under another band, or none";
    EXPECT_EQ(host.state().steps.records(kNextMac).size(), 20);
    for (const SimRequest &upload : host.requestsTo("appsubmit.do", "submitstep"))
        EXPECT_EQ(upload.queryValue("devicemac").toUpper(), kNextMac);
    // What band A's sync stored before the logout went up under band A
    // before the logout deleted it; the rest stayed on the band.
    EXPECT_EQ(host.state().steps.records(demoMac).size(), 10);
    // The logout's check ends the sync first, so the setting that waited
    // behind it may still reach band A, its own user's band, before the
    // logout ends every claim; it never reaches the next user's band.
    EXPECT_FALSE(nextBand->screenLight()) << "the leaving user's setting reached the next user's band";

    // The next user's log holds no line of band A's records.
    WBLogSingleton::sharedSingleTon().flush();
    QFile log(WBLogSingleton::logFilePath(nextUser));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    for (const BandRecord &record : demoRecords)
        EXPECT_FALSE(lines.contains(QString::number(record.endTime * 1000))) << record.endTime;
}

// Band A stalls through the logout: its link ends only after the next user
// has logged in. The lines of that link belonged to the user who left.
TEST_F(LogoutMidSync, ALinkThatEndsLateLeavesNoLineInTheNextUsersLog)
{
    HomePageViewController *demoHome = logIn(SimAccountEndpoints::kDemoPhoneNumber);
    ASSERT_NE(demoHome, nullptr);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return storedUnder(SimAccountEndpoints::kDemoBandMac) >= 10; }, 10000));
    bands.host.holdCancels(true);
    logOutFrom(demoHome);
    ASSERT_NE(logIn(kNextPhone), nullptr);
    bands.host.releaseCancels();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bands.band->isConnected(); }));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return storedUnder(kNextMac) == 20; }, 10000));

    WBLogSingleton::sharedSingleTon().flush();
    QFile log(WBLogSingleton::logFilePath(nextUser));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("device = %1").arg(bands.band->id())));
}

TEST_F(Logout, RepliesThatComeAfterTheLogoutWriteNothingForTheNextUser)
{
    // The demo user's step upload and avatar upload are answered only once
    // the next user is logged in.
    SimReply::Responder upload;
    SimReply::Responder avatar;
    host.preload("appsubmit.do", "submitstep", SimReply::later([&](SimReply::Responder r) { upload = std::move(r); }));
    host.preload("FileUpload.action.do", QString(), SimReply::later([&](SimReply::Responder r) { avatar = std::move(r); }));
    HomePageViewController *demoHome = logIn(SimAccountEndpoints::kDemoPhoneNumber);
    ASSERT_NE(demoHome, nullptr);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(upload); }, 10000));
    MyDetailViewController *detail = openDetail(demoHome);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    detail->avatarUpload()->saveImage(picture);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(avatar); }));
    // The logout's own upload of the records still unsent is answered: the
    // held replies are those of requests made before it.
    host.clearPreloads();
    logOutFrom(detail);

    // Band B holds nothing: the next user's own sync uploads nothing.
    nextBand->setRecords({});
    HomePageViewController *home = logIn(kNextPhone);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        for (const SimRequest &download : host.requestsTo("app.do", "downloadstep"))
            if (download.queryValue("devicemac").toUpper() == kNextMac)
                return home->stepExchange()->pendingRequests() == 0;
        return false;
    }, 10000));
    const QVariantMap before = defaults().dictionaryRepresentation();
    EXPECT_TRUE(upload(SimReply::json(QJsonObject{{"RetCode", 1}, {"data", QJsonArray()}})));
    EXPECT_TRUE(avatar(SimReply::json(QJsonObject{{"RetCode", 0}})));
    // A round trip after both: their replies had their turn.
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::StepsUploadedTime));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::HeadImgUrl), before.value(PreferenceKeys::HeadImgUrl).toString());
}

// Band A holds 240 walks and sends them forty at a time, each packet a while
// after the last was acknowledged, without being held: the user leaves while
// it keeps sending, with the host taking no upload.
class LeavingWhileTheBandSends : public Logout
{
protected:
    static constexpr int kWalks = 240;

    void SetUp() override
    {
        Logout::SetUp();
        bands.band->setRecords(records(kWalks, 3 * 3600));
        bands.band->config().packetDelayMs = 400;
    }

    // The demo user's Home has stored the first of the band's packets, and
    // the host is away from now on.
    HomePageViewController *midSync()
    {
        HomePageViewController *home = logIn(SimAccountEndpoints::kDemoPhoneNumber);
        EXPECT_NE(home, nullptr);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return unsent() > 0; }, 10000));
        host.preload("appsubmit.do", "submitstep", SimReply::hanging());
        shortenTimeouts(300);
        return home;
    }

    // Records of band A the host has not got.
    static int unsent()
    {
        int count = 0;
        for (const Watch_Data &record : stored())
            count += record.server_id == 0 && record.device_mac.compare(demoMac(), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return count;
    }
    static QString demoMac() { return SimAccountEndpoints::kDemoBandMac; }

    // The loss question, once it shows, and the count it names.
    AlertView *lossQuestion(int &count)
    {
        static const QRegularExpression title(QStringLiteral("^还有(\\d+)条运动记录没有上传到服务器$"));
        AlertView *found = nullptr;
        TestEnvironment::waitUntil([&] {
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *alert = qobject_cast<AlertView *>(widget); alert && alert->isVisible() && title.match(alert->title()).hasMatch())
                    found = alert;
            return found != nullptr;
        }, 10000);
        count = found ? title.match(found->title()).captured(1).toInt() : -1;
        return found;
    }

    // 退出登录 → 退出 on the profile page: the loss question, once it shows.
    AlertView *logoutQuestion(MyDetailViewController *detail, int &count)
    {
        tapRow(detail->myTableView(), 1, 0);
        AlertView *confirm = awaitAlert(QStringLiteral("您要注销登录"));
        if (!confirm)
            return nullptr;
        QTest::mouseClick(confirm->buttonAtIndex(1), Qt::LeftButton);
        return lossQuestion(count);
    }

    // The question's count is what the band handed over and the store keeps
    // unsent: once the band's link is down nothing more can come.
    void expectTheCountIsTheLoss(int count)
    {
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !bands.band->isConnected(); }, 10000));
        EXPECT_LT(count, kWalks) << "the question came mid-sync";
        EXPECT_EQ(unsent(), count) << "records stored behind the question";
        EXPECT_EQ(bands.band->acknowledgedRecords(), count) << "the band gave up records no one counted";
    }

    void answer(AlertView *alert, int button)
    {
        time.advance(PopupOverlay::kStrayPressMs);
        QTest::mouseClick(alert->buttonAtIndex(button), Qt::LeftButton);
        TestEnvironment::processEvents();
    }

    ManualTime time;
};

TEST_F(LeavingWhileTheBandSends, LogoutEndsTheSyncFirstAndLosesExactlyWhatItAskedAbout)
{
    HomePageViewController *home = midSync();
    ASSERT_NE(home, nullptr);
    MyDetailViewController *detail = openDetail(home);
    int count = 0;
    AlertView *question = logoutQuestion(detail, count);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->message(), "现在退出登录，这些记录将会丢失");
    expectTheCountIsTheLoss(count);

    // 取消 keeps the login and every record.
    answer(question, 0);
    EXPECT_TRUE(defaults().contains(PreferenceKeys::UserId));
    EXPECT_EQ(unsent(), count);

    int again = 0;
    question = logoutQuestion(detail, again);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(again, count);
    answer(question, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !defaults().contains(PreferenceKeys::UserId); }));
    EXPECT_TRUE(stored().isEmpty());
    // The band keeps the rest for its user's next sync.
    EXPECT_EQ(bands.band->acknowledgedRecords(), count);
}

TEST_F(LeavingWhileTheBandSends, UnbindEndsTheBandsSyncFirstAndDeletesExactlyWhatItAskedAbout)
{
    HomePageViewController *home = midSync();
    ASSERT_NE(home, nullptr);
    host.preloadJson("register.do", "appunbind", {{"RetCode", 0}});
    auto *list = new DeviceListViewController;
    home->navigationController()->pushViewController(list, false);
    TestEnvironment::processEvents();
    const auto unbind = [&] {
        auto *row = qobject_cast<NewDeviceListCell *>(list->myTableView()->cellForRow({0, 0}));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->ButtonUnBind, Qt::LeftButton);
        ASSERT_NE(list->unbindAlert(), nullptr);
        QTest::mouseClick(list->unbindAlert()->buttonAtIndex(1), Qt::LeftButton);
    };

    unbind();
    int count = 0;
    AlertView *question = lossQuestion(count);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->message(), "现在解绑，这些记录将会丢失");
    expectTheCountIsTheLoss(count);

    answer(question, 0);
    EXPECT_TRUE(host.requestsTo("register.do", "appunbind").isEmpty());
    EXPECT_EQ(unsent(), count);

    unbind();
    int again = 0;
    question = lossQuestion(again);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(again, count);
    answer(question, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return list->deviceModelArr().isEmpty(); }));
    EXPECT_EQ(storedUnder(demoMac()), 0);
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_EQ(bands.band->acknowledgedRecords(), count);
}

// One run, ten logins, the two users in turn: the pages of each user who
// left go with them, so every sync has one Home to answer it, one download
// and one upload, however many users were logged in before.
TEST_F(Logout, EachSyncExchangesOnceWhateverTheLoginsBeforeIt)
{
    for (int login = 1; login <= 10; ++login) {
        HomePageViewController *home = logInAndSync(login);
        ASSERT_NE(home, nullptr) << login;
        // A round trip after the exchange: any other page's had its turn.
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
        EXPECT_EQ(host.requestsTo("app.do", "downloadstep").size(), 1) << login;
        EXPECT_EQ(host.requestsTo("appsubmit.do", "submitstep").size(), 1) << login;
        int homes = 0;
        for (QWidget *widget : QApplication::allWidgets())
            homes += qobject_cast<HomePageViewController *>(widget) ? 1 : 0;
        EXPECT_EQ(homes, 1) << "pages of users who left live on, login " << login;
        logOutFrom(home);
    }
}

// The demo user logged in, with their band's records synced and on the host:
// a logout then asks nothing of the host before it goes on.
class LogoutWithWorkUnderWay : public Logout
{
protected:
    HomePageViewController *logInSettled()
    {
        HomePageViewController *home = logIn(SimAccountEndpoints::kDemoPhoneNumber);
        EXPECT_NE(home, nullptr);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            return home && host.state().steps.records(SimAccountEndpoints::kDemoBandMac).size() == demoRecords.size()
                && home->stepExchange()->pendingRequests() == 0;
        }, 10000));
        return home;
    }

    static QImage solid(QColor color)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
};

TEST_F(LogoutWithWorkUnderWay, ALogUploadEndedByTheLogoutIsOverAndTheNextAskUploadsTheNextUsersLog)
{
    HomePageViewController *home = logInSettled();
    ASSERT_NE(home, nullptr);
    const qint64 demoUser = defaults().integerForKey(PreferenceKeys::UserId);
    SimReply::Responder token;
    host.preload("log.do", "loguptoken", SimReply::later([&](SimReply::Responder r) { token = std::move(r); }));
    UserLogUpload upload;
    QSignalSpy ended(&upload, &UserLogUpload::ended);
    upload.request();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(token); }));
    // A second push while it runs, for the same user.
    upload.request();
    host.clearPreloads();
    logOutFrom(home);

    // The upload is over as the user leaves, stored nowhere.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_FALSE(ended.first().first().toBool());
    EXPECT_FALSE(upload.isRunning());
    token(SimReply::json(QJsonObject{{"RetCode", 0}, {"Uptoken", "t"}}));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_TRUE(host.state().cloudObjects.isEmpty()) << "the log went up after its user left";
    EXPECT_EQ(ended.size(), 1) << "the ask that came for the user who left is not served for the next";

    // The next push, for the next user, uploads that user's log.
    ASSERT_NE(logIn(kNextPhone), nullptr);
    WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral(" next user's line \n"));
    upload.request();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 2; }, 10000));
    EXPECT_TRUE(ended.last().first().toBool());
    ASSERT_EQ(host.state().cloudObjects.size(), 1);
    EXPECT_TRUE(host.state().cloudObjects.first().key.startsWith(QString::number(nextUser) + QStringLiteral("_IOS_")));
    EXPECT_FALSE(host.state().cloudObjects.first().key.startsWith(QString::number(demoUser)));
}

TEST_F(LogoutWithWorkUnderWay, ThePhotosOfAMomentPostedJustBeforeTheLogoutStillReachTheHost)
{
    HomePageViewController *home = logInSettled();
    ASSERT_NE(home, nullptr);
    const qint64 demoUser = defaults().integerForKey(PreferenceKeys::UserId);
    int refreshes = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshCircle,
                                                    [&](const Notification &) { ++refreshes; });
    auto *flow = new PublishMomentFlow;
    QSignalSpy photoFailed(flow, &PublishMomentFlow::photoFailed);
    QSignalSpy states(flow, &PublishMomentFlow::stateChanged);
    // The moment is made; its photos' tokens wait on a stalled host.
    QObject::connect(flow, &PublishMomentFlow::created, &observer, [this] { host.pause(); });
    flow->publish(QStringLiteral("两张照片"), {solid(Qt::red), solid(Qt::blue)});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.heldCount(QStringLiteral("picuptoken")) == 2; }, 30000));
    logOutFrom(home);
    host.resume();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().cloudObjects.size() == 2; }, 10000));
    const SimMoments::Moment &moment = host.state().moments.moments.last();
    EXPECT_EQ(moment.userId, demoUser);
    EXPECT_EQ(moment.pictures.size(), 2);
    for (const auto &object : host.state().cloudObjects)
        EXPECT_TRUE(object.key.startsWith(QString::number(demoUser) + QLatin1Char('_'))) << object.key.toStdString();
    // The flow ends and tells nobody: the feed shown now is not the poster's.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !states.isEmpty()
        && states.last().first().value<PublishMomentFlow::State>() == PublishMomentFlow::State::Published; }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(photoFailed.isEmpty());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));
}

TEST_F(LogoutWithWorkUnderWay, AnAlbumPhotoChosenBeforeTheLogoutStillReachesTheHostAndNothingIsToldAfter)
{
    HomePageViewController *home = logInSettled();
    ASSERT_NE(home, nullptr);
    const qint64 demoUser = defaults().integerForKey(PreferenceKeys::UserId);
    int albumChanges = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::AlbumChanged,
                                                    [&](const Notification &) { ++albumChanges; });
    host.pause();
    auto *upload = new AlbumPhotoUpload;
    QSignalSpy ended(upload, &AlbumPhotoUpload::ended);
    upload->upload(solid(Qt::green));
    // The photo is encoded off the GUI thread, behind whatever waits there.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.heldCount(QStringLiteral("picuptoken")) == 1; }, 30000));
    logOutFrom(home);
    // Whoever showed the upload heard its end with the logout.
    EXPECT_EQ(ended.size(), 1);
    host.resume();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().cloudObjects.size() == 1; }, 10000));
    EXPECT_TRUE(host.state().cloudObjects.first().key.startsWith(QString::number(demoUser) + QLatin1Char('_')));
    await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(albumChanges, 0);
}

// An avatar is the choice of the user who made it, as an album photo is: a
// logout in the half-second wait, while the thumbnail is made, or while the
// post is out lets it go on to the host under that user; nothing of it is
// written here afterwards (no file, no address, no signal).
TEST_F(LogoutWithWorkUnderWay, AnAvatarChosenJustBeforeTheLogoutStillReachesTheHostAndNothingIsWritten)
{
    enum class LogoutDuring { Wait, Thumbnail, Post };
    for (const LogoutDuring during : {LogoutDuring::Wait, LogoutDuring::Thumbnail, LogoutDuring::Post}) {
        SCOPED_TRACE(int(during));
        HomePageViewController *home = logInSettled();
        ASSERT_NE(home, nullptr);
        const qint64 demoUser = defaults().integerForKey(PreferenceKeys::UserId);
        const qsizetype postsBefore = host.requestsTo("FileUpload.action.do").size();
        MyDetailViewController *detail = openDetail(home);
        QPointer<AvatarUpload> upload = detail->avatarUpload();
        QSignalSpy stored(upload.data(), &AvatarUpload::stored);
        QSignalSpy failed(upload.data(), &AvatarUpload::failed);
        switch (during) {
        case LogoutDuring::Wait: {
            ManualTime time;
            tapRow(detail->myTableView(), 1, 0);
            AlertView *alert = nullptr;
            for (AlertView *shown : detail->window()->findChildren<AlertView *>())
                alert = shown->isVisible() ? shown : alert;
            ASSERT_NE(alert, nullptr);
            time.advance(PopupOverlay::kStrayPressMs);
            upload->pictureChosen(solid(Qt::red));
            QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
            ASSERT_TRUE(TestEnvironment::waitUntil([] { return !defaults().contains(PreferenceKeys::UserId); }, 10000));
            time.advance(AvatarUpload::kSaveDelayMs);
            break;
        }
        case LogoutDuring::Thumbnail: {
            // The thumbnail is made off the GUI thread: the logout comes first.
            HeldOrderedQueue held;
            upload->saveImage(solid(Qt::red));
            logOutFrom(detail);
            break;
        }
        case LogoutDuring::Post: {
            // The host takes the post and answers it only after the logout.
            SimReply::Responder answer;
            host.preload("FileUpload.action.do", QString(),
                         SimReply::later([&answer](SimReply::Responder r) { answer = std::move(r); }));
            upload->saveImage(solid(Qt::red));
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }, 10000));
            EXPECT_TRUE(QFile::exists(AvatarUpload::selfPhotoPath())) << "written while the user was logged in";
            logOutFrom(detail);
            ASSERT_TRUE(answer(SimReply::json(QJsonObject{{"RetCode", 0}})));
            host.clearPreloads();
            break;
        }
        }
        const QString addressAtLogout = defaults().stringForKey(PreferenceKeys::HeadImgUrl);

        ASSERT_TRUE(TestEnvironment::waitUntil(
            [&] { return host.requestsTo("FileUpload.action.do").size() == postsBefore + 1; }, 10000))
            << "the picture the user chose reached the host";
        EXPECT_EQ(host.requestsTo("FileUpload.action.do").last().queryValue("qzuserid"), QString::number(demoUser));
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
        BackgroundQueue::waitForDone();
        TestEnvironment::processEvents();
        EXPECT_FALSE(QFile::exists(AvatarUpload::selfPhotoPath())) << "no file for the next user";
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::HeadImgUrl), addressAtLogout) << "no address written";
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_TRUE(failed.isEmpty());
    }
}

} // namespace

namespace {

// The demo user's first sync has ended and its link closed; then the band
// holds newer walks and answers a connect late, as a band a few metres away
// does: whatever ends the band's work while that link is being made (an
// unbind, the question before a logout, a sync's own time-out) ends all of
// it, and the link that would come up later writes nothing.
class EndingTheBandsWork : public LeavingWhileTheBandSends
{
protected:
    static constexpr int kConnectDelayMs = 8000;
    static constexpr int kLateWalks = 26;

    void SetUp() override
    {
        LeavingWhileTheBandSends::SetUp();
        bands.band->config().packetDelayMs = 0;
        PageRoutes::shared().add(PageRouteNames::SearchAndBind,
                                 [](const PageRoutes::Arguments &) { return new SearchAndBindViewController; });
    }

    HomePageViewController *syncedWithALateBand(int connectDelayMs = kConnectDelayMs)
    {
        HomePageViewController *home = logInAndSync(1);
        if (!home)
            return nullptr;
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !bands.band->isConnected(); }, 10000));
        lateBand(connectDelayMs);
        return home;
    }

    void lateBand(int connectDelayMs)
    {
        acknowledged = bands.band->acknowledgedRecords();
        storedBefore = storedUnder(demoMac());
        bands.band->setRecords(records(kLateWalks, 60));
        bands.band->setConnectDelayMs(connectDelayMs);
        host.clearRequests();
    }

    // Home's 同步: the band is asked to connect and has not answered yet.
    void syncButton(bool expectConnect = true)
    {
        QAbstractButton *button = nullptr;
        for (auto *found : window->findChildren<QAbstractButton *>("naviGationsync"))
            button = found->isVisible() ? found : button;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        if (expectConnect) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bands.band->connectPending(); }, 10000));
        }
    }

    static DeviceListViewController *openList(HomePageViewController *home)
    {
        auto *list = new DeviceListViewController;
        home->navigationController()->pushViewController(list, false);
        TestEnvironment::processEvents();
        return list;
    }

    // The reminder page over `home`, raise-to-light off.
    static RemainderViewController *openReminders(HomePageViewController *home)
    {
        defaults().setInteger(0, PreferenceKeys::ScreenLightDefault);
        auto *reminder = new RemainderViewController;
        home->navigationController()->pushViewController(reminder, false);
        TestEnvironment::processEvents();
        return reminder;
    }

    // 解绑 → 确定 on the list's first row.
    static void unbindFirst(DeviceListViewController *list)
    {
        auto *row = qobject_cast<NewDeviceListCell *>(list->myTableView()->cellForRow({0, 0}));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->ButtonUnBind, Qt::LeftButton);
        ASSERT_NE(list->unbindAlert(), nullptr);
        QTest::mouseClick(list->unbindAlert()->buttonAtIndex(1), Qt::LeftButton);
    }

    // The band's late answer to the connect has come, had one been asked.
    void lateAnswerTime(int ms = kConnectDelayMs)
    {
        time.advance(ms);
        if (BleCentral *central = BleCentral::existing())
            bleRoundTrip(central->centralManager());
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop")));
    }

    // Nothing more of the band came: no link, nothing acknowledged, stored
    // or sent to the host for it.
    void expectNothingMoreOfTheBand(qsizetype storedNow, bool nothingUploaded = true)
    {
        EXPECT_FALSE(bands.band->isConnected());
        EXPECT_FALSE(bands.band->connectPending());
        EXPECT_EQ(bands.band->acknowledgedRecords(), acknowledged) << "the band keeps its walks";
        EXPECT_EQ(storedUnder(demoMac()), storedNow);
        if (nothingUploaded) {
            EXPECT_TRUE(host.requestsTo("appsubmit.do", "submitstep").isEmpty());
        }
    }

    // An unbind while the sync's link is being made; the host answers at
    // once, or only once the band's late link would have come and gone.
    void unbindWhileTheLinkIsBeingMade(bool answerLate)
    {
        HomePageViewController *home = syncedWithALateBand();
        ASSERT_NE(home, nullptr);
        SimReply::Responder respond;
        if (answerLate)
            host.preload("register.do", "appunbind", SimReply::later([&](SimReply::Responder r) { respond = std::move(r); }));
        else
            host.preloadJson("register.do", "appunbind", {{"RetCode", 0}});
        syncButton();
        DeviceListViewController *list = openList(home);
        unbindFirst(list);
        if (answerLate) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(respond); }));
            lateAnswerTime();
            EXPECT_TRUE(respond(SimReply::json(QJsonObject{{"RetCode", 0}})));
        }
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return list->deviceModelArr().isEmpty(); }, 10000));
        lateAnswerTime();
        expectNothingMoreOfTheBand(0);
        EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
        EXPECT_TRUE(host.requestsTo("app.do", "downloadstep").isEmpty());

        // With no band left, 同步 offers the search page.
        home->navigationController()->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        syncButton(false);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            auto *search = window->findChild<SearchAndBindViewController *>();
            return search && search->isVisible();
        }));
        EXPECT_EQ(storedUnder(demoMac()), 0);
    }

    int acknowledged = 0;
    qsizetype storedBefore = 0;
};

} // namespace

TEST_F(EndingTheBandsWork, AnUnbindWhileTheSyncsLinkIsBeingMadeCancelsItsConnect)
{
    unbindWhileTheLinkIsBeingMade(false);
}

// The host answers the unbind only after the band's late link would have
// synced: nothing was stored or acknowledged meanwhile, so the band keeps
// every walk the unbind did not delete.
TEST_F(EndingTheBandsWork, AnUnbindAnsweredLateStillFindsNothingMoreOfTheBand)
{
    unbindWhileTheLinkIsBeingMade(true);
}

// Raise-to-light is switched on while the band answers late, and Home's
// sync waits behind it; the band is unbound: neither the setting's link nor
// the sync that waited runs for the unbound band, and nothing is written to
// it. The setting's switch goes back at once, not at its hold's end, and the
// list says why.
TEST_F(EndingTheBandsWork, ASyncWaitingBehindASettingDoesNotRunAfterTheUnbind)
{
    HomePageViewController *home = syncedWithALateBand();
    ASSERT_NE(home, nullptr);
    host.preloadJson("register.do", "appunbind", {{"RetCode", 0}});
    RemainderViewController *reminder = openReminders(home);
    const QStringList written = bands.band->received();
    tap(reminder->screenLightSwitch());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bands.band->connectPending(); }, 10000));
    EXPECT_TRUE(defaults().boolForKey(PreferenceKeys::ScreenLightDefault));
    home->navigationController()->popToRootViewControllerAnimated(false);
    TestEnvironment::processEvents();
    syncButton();
    DeviceListViewController *list = openList(home);
    unbindFirst(list);
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] { return ToastsOnScreen::texts(window).contains(ReminderCommand::kEndedText); }));
    EXPECT_FALSE(defaults().boolForKey(PreferenceKeys::ScreenLightDefault)) << "the switch is back at once";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return list->deviceModelArr().isEmpty(); }, 10000));
    lateAnswerTime();
    lateAnswerTime(ReminderCommand::kHoldMs);
    expectNothingMoreOfTheBand(0);
    EXPECT_EQ(bands.band->received(), written) << "nothing was written to the unbound band";
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
}

// Raise-to-light is switched on and the band answers its connect only after
// the setting's hold: at the hold's end the setting goes (its switch put
// back), and its connect goes with it; the band's late answer makes no link.
TEST_F(EndingTheBandsWork, ASettingThatGoesAtItsHoldsEndTakesItsConnectWithIt)
{
    constexpr int kPastTheHoldMs = ReminderCommand::kHoldMs + 5000;
    HomePageViewController *home = syncedWithALateBand(kPastTheHoldMs);
    ASSERT_NE(home, nullptr);
    RemainderViewController *reminder = openReminders(home);
    const QStringList written = bands.band->received();
    tap(reminder->screenLightSwitch());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bands.band->connectPending(); }, 10000));
    time.advance(ReminderCommand::kHoldMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !ReminderCommand::pending(ConnectReasonScreenLight); }));
    lateAnswerTime(kPastTheHoldMs - ReminderCommand::kHoldMs);
    EXPECT_FALSE(bands.band->isConnected());
    EXPECT_FALSE(bands.band->connectPending());
    EXPECT_EQ(bands.band->received(), written);
    EXPECT_FALSE(defaults().boolForKey(PreferenceKeys::ScreenLightDefault));
}

// While the band's unbind awaits the host, a setting made straight (not
// from the queue) is refused and its page says why; once the unbind's result
// is unknown, Home's 同步 says that, not that the band is busy. Nothing
// reaches the band meanwhile.
TEST_F(EndingTheBandsWork, AClaimMadeStraightOnABandBeingUnboundIsRefusedAndThePageSaysWhy)
{
    HomePageViewController *home = syncedWithALateBand(0);
    ASSERT_NE(home, nullptr);
    SimReply::Responder respond;
    host.preload("register.do", "appunbind", SimReply::later([&](SimReply::Responder r) { respond = std::move(r); }));
    host.preload("app.do", "isbind", SimReply::text("down", 503));
    const QStringList written = bands.band->received();
    DeviceListViewController *list = openList(home);
    unbindFirst(list);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(respond); }));

    RemainderViewController *reminder = openReminders(home);
    tap(reminder->screenLightSwitch());
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] { return ToastsOnScreen::texts(window).contains(DeviceUnbind::kUnderWayBandText); }));
    EXPECT_FALSE(defaults().boolForKey(PreferenceKeys::ScreenLightDefault));
    EXPECT_EQ(ReminderCommand::pending(ConnectReasonScreenLight), nullptr);

    // The answer is lost and the binding cannot be read back.
    EXPECT_TRUE(respond(SimReply::text("bad gateway", 502)));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        const ProgressHUD *hud = ProgressHUD::current();
        return hud && hud->status() == DeviceUnbind::kUnknownText;
    }, 10000));
    home->navigationController()->popToRootViewControllerAnimated(false);
    TestEnvironment::processEvents();
    ToastsOnScreen::clear(window);
    syncButton(false);
    EXPECT_TRUE(TestEnvironment::waitUntil(
        [&] { return ToastsOnScreen::texts(window).contains(DeviceUnbind::kUnknownBandText); }));
    EXPECT_FALSE(ToastsOnScreen::texts(window).contains(BleCentral::kBusyText));
    EXPECT_FALSE(bands.band->isConnected());
    EXPECT_FALSE(bands.band->connectPending());
    EXPECT_EQ(bands.band->received(), written);
}

// Host away, some walks unsent; the sync's link is being made when the user
// asks to log out: the question's count is what 仍然退出 then deletes, and
// the band keeps what it did not hand over. The phone holds no link to the
// band, so the connect is the scan's: the band was found and asked, and the
// question comes before its answer.
TEST_F(EndingTheBandsWork, TheQuestionBeforeALogoutCountsWhatIsLostWhileTheSyncsLinkIsBeingMade)
{
    HomePageViewController *home = syncedWithALateBand(0);
    ASSERT_NE(home, nullptr);
    host.preload("appsubmit.do", "submitstep", SimReply::hanging());
    shortenTimeouts(300);
    syncButton(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        return unsent() == kLateWalks && !host.requestsTo("appsubmit.do", "submitstep").isEmpty()
            && home->stepExchange()->pendingRequests() == 0 && !bands.band->isConnected();
    }, 10000));
    lateBand(kConnectDelayMs);
    // A walk the band has not handed over yet: a link made behind the
    // question would store it.
    bands.band->setRecords(records(kLateWalks, 60) + records(1, 0));
    ASSERT_FALSE(bands.band->isHeldBySystem());
    syncButton();
    ASSERT_TRUE(BleCentral::existing()->connectFromScan()) << "the band was found by the scan";
    EXPECT_TRUE(BleCentral::existing()->connectedDevice().isEmpty()) << "no link held before the answer";

    MyDetailViewController *detail = openDetail(home);
    int count = 0;
    AlertView *question = logoutQuestion(detail, count);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(count, kLateWalks);
    lateAnswerTime();
    EXPECT_FALSE(bands.band->isConnected());
    EXPECT_EQ(bands.band->acknowledgedRecords(), acknowledged);
    EXPECT_EQ(unsent(), count) << "stored behind the question";

    answer(question, 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return !defaults().contains(PreferenceKeys::UserId); }));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(bands.band->acknowledgedRecords(), acknowledged) << "the band keeps the rest";
}

// The sync's own wait ends before the band answers: the host exchange runs
// ("同步未完成"), and the link that would have come later is never made.
TEST_F(EndingTheBandsWork, ASyncThatGaveUpAtItsTimeOutLetsNoLinkComeUpLater)
{
    constexpr int kSlowConnectMs = SyncSession::kSyncTimeoutMs + 5000;
    HomePageViewController *home = syncedWithALateBand(kSlowConnectMs);
    ASSERT_NE(home, nullptr);
    syncButton();
    time.advance(SyncSession::kSyncTimeoutMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("app.do", "downloadstep").isEmpty(); }, 10000))
        << "the host exchange ran";
    lateAnswerTime(kSlowConnectMs - SyncSession::kSyncTimeoutMs);
    expectNothingMoreOfTheBand(storedBefore, false);
    EXPECT_EQ(home->syncSession()->state(), SyncSession::State::Idle);
}

// The app's own order, with the window's animations on: the welcome page
// slides up over the user's shell, which goes only once it is up, so the
// shell's timers and completions still run after the store was emptied. A
// sync's link being made at the logout stays cancelled, and nothing of the
// user who left is stored, named or sent afterwards.
TEST_F(EndingTheBandsWork, ALogoutWithTheWindowsAnimationsOnLeavesNothingOfTheUserWhoLeft)
{
    HomePageViewController *home = syncedWithALateBand();
    ASSERT_NE(home, nullptr);
    ViewController::setAnimationsEnabled(true);
    syncButton();
    logOutFrom(home);
    // The welcome page's slide, the shell's going, and every wait the
    // user's pages had running (the sync's own time-out among them).
    for (int second = 0; second < 2 * SyncSession::kSyncTimeoutMs / 1000; ++second) {
        time.advance(1000);
        TestEnvironment::processEvents();
    }
    lateAnswerTime();
    EXPECT_NE(topWelcome(), nullptr) << "the welcome page takes the next login";
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(defaults().contains(PreferenceKeys::LastWatch));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::UserId));
    EXPECT_FALSE(bands.band->isConnected());
    EXPECT_EQ(bands.band->acknowledgedRecords(), acknowledged);
    EXPECT_TRUE(host.requestsTo("app.do", "downloadstep").isEmpty());
    EXPECT_TRUE(host.requestsTo("appsubmit.do", "submitstep").isEmpty());
}
