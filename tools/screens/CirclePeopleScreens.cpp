// The people pages of the Circle against a simulated host seeded as --demo
// seeds it: the own and another user's home page, the fans list, the
// relatives (with and without relatives), a relative's chart, the own QR
// card, the scan result and the relative messages.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "circle/QrCodeReader.h"
#include "circle/pages/CameraReaderController.h"
#include "circle/pages/CheckResultViewController.h"
#include "circle/pages/FansListController.h"
#include "circle/pages/MyCodeViewController.h"
#include "circle/pages/MyFriendsViewController.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/pages/RelativeFriendsDetailController.h"
#include "circle/pages/RelativeFriendsMessageController.h"
#include "platform/camera/PlayedCamera.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "sim/servicehost/SimStepEndpoints.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound for every wait in this file; a wait that runs out only logs a warning, and the
// screen is still returned as it stands.
constexpr int kWaitMs = 5000;

// The host a screen talks to, plus the ids it needs. cardUser stays 0 when the relations are not
// seeded.
struct DemoHost
{
    ServiceHostSim *host = nullptr;
    qint64 ownId = 0;
    qint64 cardUser = 0;
};

// Builds and starts a fresh host, then seeds steps and moments. When withRelations is true it also
// seeds relations, and that call returns the user whose QR card the scan screen decodes. It then
// fills the demo user's profile, stores that user as the logged-in one, and points the app at the
// host, all before any page is built.
DemoHost demoHost(bool withRelations = true)
{
    DemoHost demo;
    demo.host = ScreenClock::newHost();
    demo.host->listen();
    const QDateTime now = Clock::now();
    SimStepEndpoints::seedDemo(*demo.host, now);
    SimMomentEndpoints::seedDemo(*demo.host, now);
    if (withRelations)
        demo.cardUser = SimRelativeEndpoints::seedDemo(*demo.host, now);
    // The demo user is found by the demo phone number. Its id is the one the profile fields and
    // the UserId preference below are written for.
    demo.ownId = demo.host->state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
    demo.host->state().accounts.setProfileField(demo.ownId, "signText", "每天一万步，健康生活");
    demo.host->state().accounts.setProfileField(demo.ownId, "Hobby", "跑步 游泳");
    demo.host->state().accounts.setProfileField(demo.ownId, "province", "上海");
    demo.host->state().accounts.setProfileField(demo.ownId, "city", "浦东新区");
    demo.host->state().accounts.setProfileField(demo.ownId, "Sex", 1);
    // Pages that read UserId take the demo user as "me", so the home, fans and relatives pages
    // show the seeded data.
    UserDefaults::standardUserDefaults().setInteger(demo.ownId, PreferenceKeys::UserId);
    // Must be set before a page sends its first request. settled() unsets it once the page has
    // drawn.
    qputenv("PACELET_SERVICE_HOST", demo.host->baseUrl().toEncoded());
    return demo;
}

// Wraps the page in a navigation stack and shows the window until it has appeared. It then parents
// the host to the window, so the host lives as long as the screen.
AppWindow *shown(ViewController *page, ServiceHostSim *host)
{
    auto *window = new AppWindow;
    window->setRootViewController(new NavigationController(page));
    showUntilAppeared(window);
    host->setParent(window);
    return window;
}

// Waits for the replies the page asked for, then lets it draw.
QWidget *settled(AppWindow *window, ServiceHostSim *host, const QList<const char *> &methods)
{
    // Checks each method in turn. A method counts as seen once any request the host has recorded
    // carries it as its "method" parameter, so the order in which the requests arrive does not
    // matter.
    for (const char *method : methods) {
        if (!QTest::qWaitFor([&] {
                for (const SimRequest &request : host->requests()) {
                    if (request.param("method") == QLatin1String(method))
                        return true;
                }
                return false;
            }, kWaitMs))
            qWarning("no %s", method);
    }
    // The loop only sees that a request was made, so this pause gives the replies time to be
    // drawn.
    QTest::qWait(300);
    window->show();
    QApplication::processEvents();
    // Cleared only after the page has drawn. The next screen's demoHost sets it again for its own
    // host.
    qunsetenv("PACELET_SERVICE_HOST");
    return window;
}

// own picks between the own home page and another user's page for the same controller.
MyHomePageController *homePage(qint64 userId, bool own)
{
    auto *page = new MyHomePageController;
    page->setUserID(QString::number(userId));
    page->setIsMyHomePage(own);
    return page;
}

} // namespace

PACELET_SCREEN("circle-home-own")
{
    const DemoHost demo = demoHost();
    AppWindow *window = shown(homePage(demo.ownId, true), demo.host);
    return settled(window, demo.host, {"appgetotheruserinfo", "getlatestmoments", "getlatestreply"});
}

PACELET_SCREEN("circle-home-other")
{
    const DemoHost demo = demoHost();
    // Takes the demo user's first relative. QList::value(0) yields a default Relative if the list
    // is empty.
    const qint64 relative = demo.host->state().relations.relativesOf(demo.ownId).value(0).otherId;
    AppWindow *window = shown(homePage(relative, false), demo.host);
    return settled(window, demo.host, {"appgetotheruserinfo", "getlatestmoments", "getlatestreply"});
}

PACELET_SCREEN("circle-fans")
{
    const DemoHost demo = demoHost();
    auto *page = new FansListController;
    page->setUserID(QString::number(demo.ownId));
    page->setIsMyFansPage(true);
    return settled(shown(page, demo.host), demo.host, {"getfollowlist"});
}

PACELET_SCREEN("circle-relatives")
{
    const DemoHost demo = demoHost();
    return settled(shown(new MyFriendsViewController, demo.host), demo.host, {"getunread", "getrelatives"});
}

PACELET_SCREEN("circle-relatives-empty")
{
    // Without seeded relations, getrelatives has nothing to return, so the list shows its empty
    // state.
    const DemoHost demo = demoHost(false);
    return settled(shown(new MyFriendsViewController, demo.host), demo.host, {"getunread", "getrelatives"});
}

PACELET_SCREEN("circle-relative-detail")
{
    const DemoHost demo = demoHost();
    const SimRelations::Relative relative = demo.host->state().relations.relativesOf(demo.ownId).value(0);
    auto *page = new RelativeFriendsDetailController;
    // The detail page gets its data directly instead of from a list. UpdateTime is five minutes
    // ago: 5 × 60 × 1000 = 300000 ms before now.
    page->setDetailDic({{"UserId", relative.otherId}, {"RelativeId", relative.relativeId}, {"Nickname", "小鹿妈妈"},
                        {"TodaySteps", 6832}, {"UpdateTime", Clock::nowMs() - 5 * 60 * 1000}});
    AppWindow *window = shown(page, demo.host);
    settled(window, demo.host, {"getuserdata"});
    // The chart exists only after the getuserdata reply has been handled, so the button press
    // below waits for it.
    if (!QTest::qWaitFor([page] { return page->chartView() != nullptr; }, kWaitMs))
        qWarning("no chart");
    page->didClickedButton(1);
    QApplication::processEvents();
    return window;
}

PACELET_SCREEN("circle-qr-card")
{
    const DemoHost demo = demoHost();
    AppWindow *window = shown(new MyCodeViewController, demo.host);
    // An empty method list skips the request waits, leaving only the pause, the show and the
    // cleanup.
    return settled(window, demo.host, {});
}

PACELET_SCREEN("circle-scan-result")
{
    const DemoHost demo = demoHost();
    // The directory and the card in it are removed when this function returns. The card is only
    // needed for the decode below.
    QTemporaryDir dir;
    const QString card = dir.filePath("card.png");
    // Writes cardUser's QR card as an image and decodes it back, so the page gets the same string
    // a real scan would yield. If the decode fails, the page gets an empty string.
    SimRelativeEndpoints::writeCard(demo.cardUser, card, Clock::now());
    auto *page = new CheckResultViewController;
    page->setCodeString(QrCodeReader::decode(QImage(card)).value_or(QString()));
    AppWindow *window = shown(page, demo.host);
    settled(window, demo.host, {"getuserinfo"});
    // checkResultDic() is filled only once the getuserinfo reply has been parsed, which can come
    // after the request itself was seen.
    if (!QTest::qWaitFor([page] { return page->checkResultDic().has_value(); }, kWaitMs))
        qWarning("no user info");
    QApplication::processEvents();
    return window;
}

namespace {

// A desk under the camera: a grey gradient with a blank white card, no code.
QImage deskScene()
{
    // A 640×480 frame. The card at (220, 120), 200×240 in size, has its centre at (320, 240), the
    // middle of the frame.
    QImage scene(640, 480, QImage::Format_RGB32);
    QPainter painter(&scene);
    QLinearGradient desk(0, 0, 640, 480);
    desk.setColorAt(0, QColor(120, 110, 100));
    desk.setColorAt(1, QColor(60, 55, 50));
    painter.fillRect(scene.rect(), desk);
    painter.setBrush(QColor(235, 235, 230));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(220, 120, 200, 240), 12, 12);
    return scene;
}

// The relatives list with the scan chosen: the reader over it.
QWidget *scanning(const QList<QImage> &frames)
{
    // The shared camera is replaced before the reader opens, so the reader plays these frames.
    // With an empty list there are no frames to play, which gives the no-camera screen.
    Camera::setShared(std::make_unique<PlayedCamera>(frames, 30));
    const DemoHost demo = demoHost();
    auto *list = new MyFriendsViewController;
    AppWindow *window = shown(list, demo.host);
    settled(window, demo.host, {"getunread", "getrelatives"});
    // Opening the add-friend action puts the reader over the already settled list. The pause below
    // lets it open.
    list->handleAddFriendsBtn();
    QTest::qWait(300);
    QApplication::processEvents();
    return window;
}

} // namespace

PACELET_SCREEN("circle-scan-camera")
{
    // A single frame of a desk with a blank card, so the reader shows a scene with no code in it.
    return scanning({deskScene()});
}

PACELET_SCREEN("circle-scan-no-camera")
{
    // No frames at all.
    return scanning({});
}

PACELET_SCREEN("circle-relative-messages")
{
    const DemoHost demo = demoHost();
    // The messages page waits only for its getmessages request.
    return settled(shown(new RelativeFriendsMessageController, demo.host), demo.host, {"getmessages"});
}
