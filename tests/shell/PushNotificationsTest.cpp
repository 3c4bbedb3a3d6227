/*
 * Checks how AppDelegate handles push registration. It turns the system's bracketed token
 * description into plain hex and sends the device token to the push client when the token arrives,
 * and again once the client id comes. It also checks the desktop's 64-digit token staying the same
 * across launches, the client id alert and the local time-of-day format. Most tests launch through
 * Launched, which reads back what the fake push client recorded as text lines.
 */
#include "platform/services/ApplicationServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "shell/AppDelegate.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct Launched
{
    // Declared before delegate, so the fakes exist while the delegate launches and are destroyed
    // after it.
    OutsideServiceFakes fakes;
    AppDelegate delegate;

    // Launching runs in the constructor, so each test starts after launch; a failed launch is
    // recorded as a failure but does not stop the test.
    Launched() { EXPECT_TRUE(delegate.applicationDidFinishLaunching()); }
    // The device tokens registered with the push client so far.
    QStringList tokens() const { return fakes.push->calls.filter(QRegularExpression("^token")); }
};

TEST(PushNotifications, TheTokenTextIsItsHexDigitsWithoutBracketsOrSpaces)
{
    // Each pair is a description and the text expected from it; the description also labels the
    // trace, and empty brackets give empty text.
    const std::pair<const char *, const char *> cases[] = {
        {"<0a1b 2c3d>", "0a1b2c3d"},
        {"<0a1b2c3d 4e5f6a7b 8c9d0e1f>", "0a1b2c3d4e5f6a7b8c9d0e1f"},
        {"0a1b2c3d", "0a1b2c3d"},
        {"<>", ""},
    };
    for (const auto &[description, text] : cases) {
        SCOPED_TRACE(description);
        EXPECT_EQ(AppDelegate::deviceTokenText(QString::fromLatin1(description)), QString::fromLatin1(text));
    }
    // The system writes token bytes in groups of four between brackets.
    EXPECT_EQ(ApplicationServices::dataDescription(QByteArray::fromHex("0a1b2c3d4e")), QStringLiteral("<0a1b2c3d 4e>"));
}

TEST(PushNotifications, TheDeviceTokenIsRegisteredAgainWhenTheClientIdArrives)
{
    Launched app;
    // The token comes before any client id, so it is registered at once, then again when cid-1
    // arrives: two identical entries.
    app.delegate.didRegisterForRemoteNotificationsWithDeviceToken(QByteArray::fromHex("0a1b2c3d"));
    EXPECT_EQ(app.delegate.deviceToken(), QStringLiteral("0a1b2c3d"));
    EXPECT_EQ(app.tokens(), QStringList{"token 0a1b2c3d"});
    app.delegate.pushClientDidRegisterClient(QStringLiteral("cid-1"));
    EXPECT_EQ(app.delegate.clientId(), QStringLiteral("cid-1"));
    EXPECT_EQ(app.tokens(), (QStringList{"token 0a1b2c3d", "token 0a1b2c3d"}));
}

TEST(PushNotifications, ATokenAfterTheClientIdIsRegisteredOnce)
{
    Launched app;
    app.delegate.pushClientDidRegisterClient(QStringLiteral("cid-1"));
    // No device token is known yet, so the client id alone registers nothing.
    EXPECT_TRUE(app.tokens().isEmpty());
    app.delegate.didRegisterForRemoteNotificationsWithDeviceToken(QByteArray::fromHex("ffee"));
    EXPECT_EQ(app.tokens(), QStringList{"token ffee"});
}

TEST(PushNotifications, AFailedRegistrationRegistersAnEmptyTokenOnly)
{
    Launched app;
    // After a failure the device token stays empty, and the client id's arrival registers that
    // empty text, leaving "token " with nothing after the space.
    app.delegate.didFailToRegisterForRemoteNotificationsWithError(QStringLiteral("no service"));
    app.delegate.pushClientDidRegisterClient(QStringLiteral("cid-1"));
    EXPECT_EQ(app.tokens(), QStringList{"token "});
    EXPECT_TRUE(app.delegate.deviceToken().isEmpty());
}

TEST(PushNotifications, TheDesktopHandsBackADeviceTokenThatStaysTheSame)
{
    QStringList first;
    // Two launches in turn, each with fresh fakes; the second launch's first token must equal the
    // first launch's.
    for (int launch = 0; launch < 2; ++launch) {
        OutsideServiceFakes fakes;
        ApplicationServices::setShared(nullptr); // the desktop's own
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        // The token may be registered after launch returns, so the test waits for the first token
        // line.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !fakes.push->calls.filter("token").isEmpty(); }));
        const QStringList tokens = fakes.push->calls.filter("token");
        EXPECT_TRUE(QRegularExpression("^token [0-9a-f]{64}$").match(tokens.first()).hasMatch()) << tokens.first().toStdString();
        if (launch == 0)
            first = tokens;
        else
            EXPECT_EQ(tokens.first(), first.first());
        // The window is deleted through the event loop before the next launch builds a new one.
        delegate.window()->deleteLater();
        TestEnvironment::processEvents();
    }
}

TEST(PushNotifications, TheClientIdAlertShowsThePushClientsId)
{
    Launched app;
    app.delegate.getClientId();
    const QList<AlertView *> alerts = app.delegate.window()->findChildren<AlertView *>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), QStringLiteral("当前的CID"));
    EXPECT_EQ(alerts.first()->message(), QStringLiteral("client"));
    EXPECT_EQ(alerts.first()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(alerts.first()->numberOfButtons(), 1);
}

TEST(PushNotifications, FormateTimeWritesTheLocalTimeOfDay)
{
    // tzset makes the C library reread TZ; at UTC+8, 01:02:03 UTC becomes 09:02:03 local.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    EXPECT_EQ(AppDelegate::formateTime(QDateTime(QDate(2024, 5, 10), QTime(1, 2, 3), Qt::UTC)), QStringLiteral("09:02:03"));
    // TZ is removed and reread so later tests use the machine's own zone.
    qunsetenv("TZ");
    tzset();
}

} // namespace
