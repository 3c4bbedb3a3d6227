// The day chart's fetch without a window, against the fake network manager.
#include "activity/DaySampleFetch.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>

namespace {

using Answer = FakeNetworkAccessManager::Answer;

// Reduces samples to their step counts so whole lists can be compared by value.
QList<qint64> stepsOf(const QList<DaySample> &samples)
{
    QList<qint64> steps;
    for (const DaySample &sample : samples)
        steps.append(sample.Steps);
    return steps;
}

class DaySampleFetchTest : public testing::Test
{
protected:
    // Every test shares this set-up. Requests go through the fake manager, the timeout policy
    // returns 400 for any input, and the stored user id 10001 is what the request must carry.
    DaySampleFetchTest()
    {
        HttpClient::setNetworkAccessManager(&manager);
        HttpClient::setTimeoutPolicy([](int) { return 400; });
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    }

    // Loads and waits for the end; the samples when it loaded.
    std::optional<QList<DaySample>> load(const Answer &answer)
    {
        // The answer is registered before load so the request picks it up when it goes out. The
        // spies exist before load, so a signal emitted at once is still counted.
        manager.answer(QStringLiteral("getuserdata"), answer);
        QSignalSpy loaded(&fetch, &DaySampleFetch::loaded);
        QSignalSpy failed(&fetch, &DaySampleFetch::failed);
        fetch.load();
        EXPECT_EQ(fetch.state(), DaySampleFetch::State::Loading);
        // Waits until one of the two signals has fired; an empty loaded spy then means failed
        // fired, and nullopt is returned.
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return loaded.size() + failed.size() == 1; }));
        if (loaded.isEmpty())
            return std::nullopt;
        return loaded.first().at(0).value<QList<DaySample>>();
    }

    FakeNetworkAccessManager manager;
    DaySampleFetch fetch;
};

TEST_F(DaySampleFetchTest, AsksForTheStoredUsersWindowAndKeepsTheReplyOrder)
{
    const QDateTime now = QDateTime(QDate(2024, 3, 2), QTime(15, 30));
    Clock::setFixed(now);
    const auto samples = load(Answer::reply(
        200, R"({"RetCode":0,"data":[{"TimeTag":1709222400000,"Steps":5000},{"TimeTag":1709308800000,"Steps":8000},7]})"));
    ASSERT_TRUE(samples);
    EXPECT_EQ(stepsOf(*samples), (QList<qint64>{5000, 8000, 0})) << "an element that is no object is an empty sample";
    EXPECT_EQ(fetch.state(), DaySampleFetch::State::Loaded);
    // The window starts at local midnight of the fixed day minus 2678400000 ms, which is 31 days
    // of 86400000 ms. It ends at the fixed now, 15:30 of that day.
    const QUrlQuery query(manager.requests.last().url());
    EXPECT_EQ(query.queryItemValue("qzuserid"), "10001");
    EXPECT_EQ(query.queryItemValue("begintag"),
              QString::number(QDateTime(QDate(2024, 3, 2), QTime(0, 0)).toMSecsSinceEpoch() - 2678400000));
    EXPECT_EQ(query.queryItemValue("endtag"), QString::number(now.toMSecsSinceEpoch()));
}

TEST_F(DaySampleFetchTest, OnlyARefusalOrNoReplyFails)
{
    // All cases reuse one fetch, so each load must move state() from the previous case's outcome
    // back through Loading to this case's result. The hanging case ends only through the 400
    // timeout set in the constructor.
    const struct
    {
        const char *label;
        Answer answer;
        bool loads;
    } cases[] = {
        {"refused", Answer::reply(200, R"({"RetCode":2,"data":[{"Steps":1}]})"), false},
        {"not JSON", Answer::reply(200, "<html>busy</html>"), false},
        {"transport failure", Answer::failure(QNetworkReply::ConnectionRefusedError), false},
        {"no reply", Answer::hang(), false},
        // The host's replies without a code read as success, as everywhere in this reply family.
        {"no RetCode", Answer::reply(200, R"({"data":[{"Steps":3}]})"), true},
        {"no data", Answer::reply(200, R"({"RetCode":0})"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto samples = load(c.answer);
        EXPECT_EQ(samples.has_value(), c.loads);
        EXPECT_EQ(fetch.state(), c.loads ? DaySampleFetch::State::Loaded : DaySampleFetch::State::Failed);
    }
}

TEST_F(DaySampleFetchTest, ASupersededLoadAnnouncesNothing)
{
    // Three loads in a row: the first reply is delayed 100, the second answers at once, and the
    // third is delayed 200. Waiting for the third leaves time for the first reply to come back.
    QSignalSpy loaded(&fetch, &DaySampleFetch::loaded);
    manager.answer(QStringLiteral("getuserdata"),
                   Answer::reply(200, R"({"RetCode":0,"data":[{"Steps":1}]})").after(100));
    fetch.load();
    // The fake manager picks its answer when the request goes out.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return manager.requests.size() == 1; }));
    // Changing the answer after the first request has gone out gives the second load a different
    // reply, so the announced steps tell the loads apart.
    manager.answer(QStringLiteral("getuserdata"), Answer::reply(200, R"({"RetCode":0,"data":[{"Steps":2}]})"));
    fetch.load();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.size() == 1; }));
    EXPECT_EQ(stepsOf(loaded.first().at(0).value<QList<DaySample>>()), QList<qint64>{2});
    // The first load's reply still comes; it must announce nothing.
    QSignalSpy later(&fetch, &DaySampleFetch::loaded);
    manager.answer(QStringLiteral("getuserdata"), Answer::reply(200, R"({"RetCode":0,"data":[{"Steps":3}]})").after(200));
    fetch.load();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return later.size() == 1; }));
    EXPECT_EQ(stepsOf(later.first().at(0).value<QList<DaySample>>()), QList<qint64>{3});
    // loaded has seen the second and third loads. A count of 3 would mean the first load's reply,
    // with 1 step, was announced too.
    EXPECT_EQ(loaded.size(), 2) << "only the newest load is announced";
}

} // namespace
