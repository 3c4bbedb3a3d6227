/*
 * Tests ProfileRefresh against the service host fixture in three areas. These are the hourly check
 * that decides whether to ask for the user's info, the handling of that info reply, and the
 * submission of the client id. Set-up fixes the clock 250 ms past a whole second, stores user
 * 10001 and counts ChangeMyInfo notifications through an observer object. Reply tests preload the
 * host's answer, send through awaitReply, then check what the defaults hold.
 */
#include "activity/ProfileRefresh.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1733900000000 + 250); // not a whole second
// The whole-second value the refresh writes as the login time: kNow with its 250 ms dropped.
constexpr qint64 kNowWholeMs = 1733900000000;

class ProfileRefreshTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        Clock::setFixed(kNow);
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
        // Each ChangeMyInfo notification increments changes, which is how the tests see that a
        // figures write was announced.
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::ChangeMyInfo,
                                                        [this](const Notification &) { ++changes; });
    }

    void awaitReply(const std::function<void()> &send)
    {
        // The spy exists before send runs, so a reply handled at once is still counted; exactly
        // one handled reply ends the wait.
        QSignalSpy handled(&refresh, &ProfileRefresh::replyHandled);
        send();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return handled.count() == 1; }));
    }

    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    ProfileRefresh refresh;
    QObject observer;
    int changes = 0;
};

class ProfileRefreshHourly : public ProfileRefreshTest
{
};

TEST_F(ProfileRefreshHourly, AsksOnceMoreThanAnHourHasPassedAndMovesLoginTimeAtOnce)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> loginTime;
        bool asks;
    };
    // An hour is 3600000 ms, and only strictly more asks. Exactly an hour does not ask, one
    // millisecond more does, a future login time does not, and no stored time asks.
    const Case cases[] = {
        {"exactly an hour", kNowWholeMs - 3600000, false},
        {"an hour and a millisecond", kNowWholeMs - 3600001, true},
        {"in the future", kNowWholeMs + 5000, false},
        {"never", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRequests();
        if (c.loginTime)
            defaults().setInteger(*c.loginTime, PreferenceKeys::LoginTime);
        else
            defaults().removeObjectForKey(PreferenceKeys::LoginTime);
        refresh.compareTimeAndRefreshMyInfo();
        // When the check decides to ask, the login time moves to the whole-second now at once,
        // before any reply arrives; otherwise the stored value stays.
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::LoginTime), c.asks ? kNowWholeMs : c.loginTime.value_or(0));
        if (c.asks) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("register.do", "appgetuserinfo").size() == 1; }));
            EXPECT_EQ(host.requestsTo("register.do", "appgetuserinfo").first().rawQuery, "method=appgetuserinfo&qzuserid=10001");
        } else {
            // Pending events run first, so a queued request would show up before the emptiness
            // check.
            TestEnvironment::processEvents();
            EXPECT_TRUE(host.requestsTo("register.do", "appgetuserinfo").isEmpty());
        }
    }
}

class ProfileRefreshReplies : public ProfileRefreshTest
{
};

TEST_F(ProfileRefreshReplies, WriteTheFiguresOnlyFromASuccessfulReplyThatCarriesThem)
{
    const QJsonObject figures{{"healthPoints", 12}, {"level", 3}, {"totalSteps", 123456}, {"nextleveldistance", 400}};
    struct Case
    {
        const char *name;
        QJsonObject reply;
        bool written;
    };
    QJsonObject accepted = figures;
    accepted.insert("ErrCode", 0);
    QJsonObject refused = figures;
    refused.insert("ErrCode", 2);
    QJsonObject partial{{"ErrCode", 0}, {"level", 4}};
    // changes is not reset in this loop, so it first reaches 1 at the accepted case. Level stays
    // absent until then, because each earlier reply is rejected: a refused code, a missing
    // ErrCode, or only some figures.
    const Case cases[] = {
        {"ErrCode 2", refused, false},
        {"no ErrCode", figures, false},
        {"no figures", partial, false},
        {"accepted", accepted, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.preloadJson("register.do", "appgetuserinfo", c.reply);
        awaitReply([&] { refresh.getMyInfoRequest(); });
        EXPECT_EQ(changes, c.written ? 1 : 0);
        EXPECT_EQ(defaults().contains(PreferenceKeys::Level), c.written);
    }
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::HealthPoints), 12);
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::TotalSteps), 123456);
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Nextleveldistance), 400);

    // A figure that is no number or text neither blanks nor replaces what is kept.
    for (const QJsonValue &level : {QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject{{"v", 5}}), QJsonValue(true)}) {
        // A bare value cannot be a JSON document, so it is wrapped in an array to make the trace
        // text.
        SCOPED_TRACE(QJsonDocument(QJsonArray{level}).toJson().toStdString());
        // Each odd reply is the accepted one with an unusable level and a new healthPoints of 99.
        // Keeping 12 shows the whole reply is rejected, not just the level.
        QJsonObject odd = accepted;
        odd.insert("level", level);
        odd.insert("healthPoints", 99);
        changes = 0;
        host.preloadJson("register.do", "appgetuserinfo", odd);
        awaitReply([&] { refresh.getMyInfoRequest(); });
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Level).toLongLong(), 3);
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::HealthPoints), 12);
    }
}

class ProfileRefreshClientId : public ProfileRefreshTest
{
};

TEST_F(ProfileRefreshClientId, IsMarkedSubmittedOnlyWhenTheHostSaysSo)
{
    OutsideServiceFakes fakes;
    // Both a non-zero RetCode and a reply with no RetCode leave the submitted mark unset; only
    // RetCode 0 sets it to 1.
    for (const QJsonObject &reply : {QJsonObject{{"RetCode", 1}}, QJsonObject{}}) {
        host.preloadJson("push.do", "submitclientid", reply);
        awaitReply([&] { refresh.subMitClientidToserver(); });
        EXPECT_FALSE(defaults().contains(PreferenceKeys::ClinetSubmited));
    }
    host.preloadJson("push.do", "submitclientid", {{"RetCode", 0}});
    awaitReply([&] { refresh.subMitClientidToserver(); });
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::ClinetSubmited), 1);
    // The raw query text must carry the method, the stored user id, the platform and the client
    // id, in that order.
    EXPECT_EQ(host.requestsTo("push.do", "submitclientid").last().rawQuery,
              "method=submitclientid&qzuserid=10001&platform=ios&clientid=client");
}

} // namespace
