// The Circle's publish page with text and photos, a moment's comments and the
// message list, against the simulated host's demo moments.
#include "tools/screens/ScreenRegistry.h"

#include "app/PreferenceKeys.h"
#include "circle/MomentRecord.h"
#include "circle/MomentTextFont.h"
#include "circle/UserMoments.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/DSComposePhotosView.h"
#include "circle/pages/DSTextView.h"
#include "circle/pages/MessageController.h"
#include "circle/pages/MyAllTopicsViewController.h"
#include "circle/pages/PublishDynamicViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "tools/screens/ScreenClock.h"
#include "tools/screens/ShownWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

// One timeout is shared by every wait in this file.
constexpr int kWaitMs = 5000;

// The demo account logged in, against a host with the demo moments.
ServiceHostSim *demoHost()
{
    // The clock is fixed at 16:00 and that same time seeds the demo moments, so their times are
    // fixed relative to it.
    const QDateTime now = ScreenClock::setTime(QTime(16, 0));
    auto *host = ScreenClock::newHost();
    host->listen();
    SimMomentEndpoints::seedDemo(*host, now);
    const SimAccounts::Account *demo = host->state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber);
    // This stores the demo account's user id, or 10001 when the host has no account for the demo
    // phone number.
    UserDefaults::standardUserDefaults().setInteger(demo ? demo->userId : 10001, PreferenceKeys::UserId);
    // These variables stay set through page construction, push and loading, and are cleared in
    // finish().
    qputenv("PACELET_SERVICE_HOST", host->baseUrl().toEncoded());
    qputenv("PACELET_CLOUD_HOST", host->cloudHostUrl().toEncoded());
    return host;
}

// `page` pushed over a plain root, the host owned by the window.
AppWindow *pushed(ViewController *page, ServiceHostSim *host)
{
    auto *window = new AppWindow;
    auto *nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    showUntilAppeared(window);
    nav->pushViewController(page, false);
    // The wait is up to kWaitMs for the page to appear. On timeout it only warns and carries on.
    if (!QTest::qWaitFor([page] { return page->isAppeared(); }, kWaitMs))
        qWarning("the page never appeared");
    // The publish screen passes a null host, so nothing is reparented there.
    if (host)
        host->setParent(window);
    return window;
}

void finish(QWidget *window)
{
    // The window is shown and pending events are processed before the environment is cleared.
    window->show();
    QApplication::processEvents();
    qunsetenv("PACELET_SERVICE_HOST");
    qunsetenv("PACELET_CLOUD_HOST");
}

QImage photo(int hue)
{
    // This fills a 480x360 image with a diagonal gradient of one hue, going from light to darker
    // and more saturated. For example, hues 20, 140 and 220 give three distinct photos.
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 360);
    gradient.setColorAt(0, QColor::fromHsv(hue, 90, 240));
    gradient.setColorAt(1, QColor::fromHsv(hue, 200, 150));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The demo user's newest own moment, laid out as the lists lay it out.
YMTextData ownMoment(ServiceHostSim &host)
{
    const qint64 user = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
    const SimMoments::Moment *newest = nullptr;
    // Among the user's moments that have at least one comment, the loop keeps the one with the
    // largest createTime. On equal times, the earlier one in the list stays.
    for (const SimMoments::Moment &moment : host.state().moments.moments) {
        if (moment.userId == user && !moment.comments.isEmpty() && (!newest || moment.createTime > newest->createTime))
            newest = &moment;
    }
    YMTextData layout;
    // With no such moment, the empty layout is returned as it is.
    if (!newest)
        return layout;
    layout.setMessageBody(MomentRecord::toMessageBody(SimMomentEndpoints::momentJson(host, *newest, user)));
    // The text is measured at a width of 375 - 80 = 295, and the image height is computed only
    // after the text height.
    layout.setShuoshuoHeight(layout.calculateShuoshuoHeightWithWidth(375 - 80, false, MomentTextFont::widthMeasure()));
    layout.calculateShowImageHeight();
    return layout;
}

} // namespace

PACELET_SCREEN("circle-publish")
{
    auto *page = new PublishDynamicViewController;
    AppWindow *window = pushed(page, nullptr);
    page->textView()->setText(QStringLiteral("周末江边跑了十公里，风很舒服[1]"));
    // Three photos keyed "a", "b" and "c" are set, and the view is then reloaded to show them.
    page->photosView()->setAssetsArray({{QStringLiteral("a"), photo(20)}, {QStringLiteral("b"), photo(140)},
                                        {QStringLiteral("c"), photo(220)}});
    page->photosView()->reloadData();
    finish(window);
    return window;
}

PACELET_SCREEN("circle-comments")
{
    ServiceHostSim *host = demoHost();
    auto *page = new CommentController;
    page->setTextData(ownMoment(*host));
    page->setFlag(1);
    AppWindow *window = pushed(page, host);
    // The wait is for at least one reply to arrive from the host before the window is finished.
    if (!QTest::qWaitFor([page] { return !page->replies().isEmpty(); }, kWaitMs))
        qWarning("the comments did not arrive");
    finish(window);
    return window;
}

PACELET_SCREEN("circle-messages")
{
    ServiceHostSim *host = demoHost();
    auto *page = new MessageController;
    page->setComeInFlag(MessageController::ReplyListReceived);
    AppWindow *window = pushed(page, host);
    // The wait is for the message list to hold at least one entry.
    if (!QTest::qWaitFor([page] { return !page->messageDataArr().isEmpty(); }, kWaitMs))
        qWarning("the notices did not arrive");
    finish(window);
    return window;
}

PACELET_SCREEN("circle-user-moments")
{
    ServiceHostSim *host = demoHost();
    auto *page = new MyAllTopicsViewController;
    page->setUserID(QStringLiteral("20001"));
    AppWindow *window = pushed(page, host);
    // The wait is for the moments table's data source to hold at least one moment.
    if (!QTest::qWaitFor([page] { return !page->moments()->tableDataSource().isEmpty(); }, kWaitMs))
        qWarning("the moments did not arrive");
    finish(window);
    return window;
}
