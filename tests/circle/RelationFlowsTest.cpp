// The relatives and follow lists without a window: the fake network manager
// answers each call with a reply, a refusal, a reply without its result
// code, a transport failure or a late reply, and the lists and the signals
// show what each outcome does.
#include "app/PreferenceKeys.h"
#include "circle/FollowList.h"
#include "circle/RelationRequests.h"
#include "circle/RelativeAdd.h"
#include "circle/RelativeDetail.h"
#include "circle/RelativeList.h"
#include "circle/RelativeMessages.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrlQuery>

#include <optional>

namespace {

using Answer = FakeNetworkAccessManager::Answer;

// The own user id, stored in the preferences by the fixture. Requests that name the signed-in user
// carry it, as touserid in getuserinfo and as qzuserid in approve and reject.
constexpr qint64 kOwnUserId = 77;

// A reply with a non-zero result code. The flows treat code 3 as a refusal, whereas an add reports
// code 8 as an existing relative.
const QByteArray kRefused = R"({"RetCode":3})";
// The card of user 123, as the own QR card writes it.
const QString kCard = QStringLiteral(R"({"uid":"123","signtext":"1700000000"})");

// Gathers one string field from each record, in order. A record without that field adds an empty
// string, so the mismatch still shows in the compared list.
QStringList namesOf(const QList<QJsonObject> &records, const QString &key = QStringLiteral("Nickname"))
{
    QStringList names;
    for (const QJsonObject &record : records)
        names.append(record.value(key).toString());
    return names;
}

// Each test gets a fresh fake manager. Answers are registered per query pattern such as
// method=getuserinfo before the call they serve, and the manager's requests list records what was
// sent, which sent and lastQuery search.
class RelationFlows : public testing::Test
{
protected:
    RelationFlows()
    {
        // Set before any flow runs, so that HttpClient requests reach the fake manager rather than
        // the network.
        HttpClient::setNetworkAccessManager(&manager);
        // Stored under UserId so that the flows read 77 as the signed-in user.
        UserDefaults::standardUserDefaults().setInteger(kOwnUserId, PreferenceKeys::UserId);
    }

    // Sends a request that the fake manager answers after `delayMs` and
    // waits for it: calls sent before it whose answers come no later have
    // been answered too.
    void settle(int delayMs = 0)
    {
        // The delay lets a test outwait its own late answers. settle(200) returns only after a
        // reply due at 100 ms would also have arrived, so the test actually sees a dropped reply
        // come in and be ignored.
        manager.answer(QStringLiteral("method=getunread"), Answer::reply(200, R"({"Unread":0})").after(delayMs));
        bool done = false;
        ServiceRequest::send(RelationRequests::unread(), nullptr, [&done](const HttpResult &) { done = true; });
        // An ASSERT inside a void helper ends only the helper. The calling test goes on, so a
        // timeout here appears as this failure followed by others.
        ASSERT_TRUE(TestEnvironment::waitUntil([&done] { return done; }));
    }

    int sent(const QString &method) const
    {
        int count = 0;
        // The comparison is a bool, which adds 1 for each matching request and 0 otherwise.
        for (const QNetworkRequest &request : manager.requests)
            count += QUrlQuery(request.url()).queryItemValue(QStringLiteral("method")) == method;
        return count;
    }

    // The query of the last request sent with `method`; empty when none was.
    QUrlQuery lastQuery(const QString &method) const
    {
        // Walks from the newest request back, so when a method was called several times the latest
        // query is returned.
        for (auto it = manager.requests.crbegin(); it != manager.requests.crend(); ++it)
            if (QUrlQuery query(it->url()); query.queryItemValue(QStringLiteral("method")) == method)
                return query;
        return {};
    }

    FakeNetworkAccessManager manager;
};

TEST_F(RelationFlows, TextThatIsNoCardSendsNothing)
{
    RelativeAdd add;
    QSignalSpy notACard(&add, &RelativeAdd::notACard);
    // A bare digit string, a uid that is not all digits, and an empty text: none of them is a
    // card.
    for (const QString &text : {QStringLiteral("9787111213826"), QStringLiteral(R"({"uid":"12a"})"), QString()}) {
        add.lookUp(text);
        add.add(text);
    }
    // lookUp and add each report all three texts, giving 3 × 2 = 6 signals. All are emitted before
    // the event loop has run at all.
    EXPECT_EQ(notACard.size(), 6);
    // Lets any queued request go out and be recorded before checking that none was sent.
    settle();
    EXPECT_EQ(sent(QStringLiteral("getuserinfo")) + sent(QStringLiteral("addrelative")), 0);
}

TEST_F(RelationFlows, TheCardsUserIsKeptOnlyFromAReplyWithCodeZero)
{
    // A reply without RetCode counts as accepted, like code 0. A refusal is still answered but
    // keeps no user, and a transport failure emits nothing.
    const struct
    {
        const char *label;
        Answer answer;
        bool answered;
        bool kept;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,"Nickname":"小鹿"})"), true, true},
        {"no result code", Answer::reply(200, R"({"Nickname":"小鹿"})"), true, true},
        {"refused", Answer::reply(200, R"({"RetCode":3,"Nickname":"小鹿"})"), true, false},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getuserinfo"), c.answer);
        RelativeAdd add;
        QSignalSpy answered(&add, &RelativeAdd::userAnswered);
        add.lookUp(kCard);
        settle();
        // The card's uid is sent as qzuserid, and the own id 77 as touserid.
        EXPECT_EQ(lastQuery(QStringLiteral("getuserinfo")).queryItemValue(QStringLiteral("qzuserid")), "123");
        EXPECT_EQ(lastQuery(QStringLiteral("getuserinfo")).queryItemValue(QStringLiteral("touserid")), "77");
        EXPECT_EQ(answered.size(), c.answered ? 1 : 0);
        EXPECT_EQ(add.user().has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(add.user()->value(QStringLiteral("Nickname")).toString(), "小鹿");
        }
    }
}

TEST_F(RelationFlows, AnAddTellsOnlyOfASentRequestOrAnExistingRelative)
{
    // Only code 0 and code 8 give an outcome. Unlike lookUp, a reply without a result code gives
    // none, as do a refusal and a failure.
    const struct
    {
        const char *label;
        Answer answer;
        std::optional<RelativeAdd::Outcome> outcome;
    } cases[] = {
        {"sent", Answer::reply(200, R"({"RetCode":0})"), RelativeAdd::Outcome::RequestSent},
        {"already a relative", Answer::reply(200, R"({"RetCode":8})"), RelativeAdd::Outcome::AlreadyRelative},
        {"refused", Answer::reply(200, kRefused), std::nullopt},
        {"no result code", Answer::reply(200, R"({"other":1})"), std::nullopt},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=addrelative"), c.answer);
        RelativeAdd add;
        QSignalSpy added(&add, &RelativeAdd::added);
        add.add(kCard);
        settle();
        // ASSERT, so that added.at(0) is never read when no signal came.
        ASSERT_EQ(added.size(), c.outcome ? 1 : 0);
        if (c.outcome) {
            EXPECT_EQ(added.at(0).at(0).value<RelativeAdd::Outcome>(), *c.outcome);
        }
    }

    // Each press sends its own request, answered or not.
    manager.answer(QStringLiteral("method=addrelative"), Answer::reply(200, kRefused).after(50));
    const int before = sent(QStringLiteral("addrelative"));
    RelativeAdd add;
    add.add(kCard);
    add.add(kCard);
    // Both answers arrive after 50 ms, so settle(100) waits past them. The second press was not
    // held back while the first request was still open.
    settle(100);
    EXPECT_EQ(sent(QStringLiteral("addrelative")), before + 2);
}

TEST_F(RelationFlows, AFollowListHoldsTheUsersOfAReplyWithCodeZero)
{
    const QByteArray users = R"("userlist":[{"Id":5,"nickname":"甲"},{"Id":6,"nickname":"乙"}])";
    const struct
    {
        const char *label;
        Answer answer;
        bool loaded;
        QStringList names;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,)" + users + "}"), true, {"甲", "乙"}},
        {"no result code", Answer::reply(200, "{" + users + "}"), true, {"甲", "乙"}},
        {"refused", Answer::reply(200, R"({"RetCode":3,)" + users + "}"), true, {}},
        {"no reply", Answer::failure(QNetworkReply::HostNotFoundError), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getfollowlist"), c.answer);
        FollowList list;
        QSignalSpy loaded(&list, &FollowList::loaded);
        // Fans loads with getfollowlist and passes the user as touserid. Follows uses gettolist
        // with fromuserid, as the superseded-load test checks.
        list.load(FollowList::Kind::Fans, QStringLiteral("42"));
        settle();
        EXPECT_EQ(loaded.size(), c.loaded ? 1 : 0);
        EXPECT_EQ(namesOf(list.users(), QStringLiteral("nickname")), c.names);
    }
}

TEST_F(RelationFlows, AFollowListLoadThatIsSupersededIsDropped)
{
    FollowList list;
    QSignalSpy loaded(&list, &FollowList::loaded);
    manager.answer(QStringLiteral("method=getfollowlist"),
                   Answer::reply(200, R"({"RetCode":0,"userlist":[{"nickname":"粉丝"}]})").after(100));
    list.load(FollowList::Kind::Fans, QStringLiteral("42"));
    TestEnvironment::processEvents(); // the request goes out with the late answer
    manager.answer(QStringLiteral("method=gettolist"),
                   Answer::reply(200, R"({"RetCode":0,"userlist":[{"nickname":"关注"}]})"));
    list.load(FollowList::Kind::Follows, QStringLiteral("42"));

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.size() >= 1; }));
    // The wait before this catches the second load's immediate reply. settle(200) then outlasts
    // the 100 ms late reply, so its arrival is seen to change nothing.
    settle(200);
    EXPECT_EQ(loaded.size(), 1) << "the late reply of the first load changes nothing";
    EXPECT_EQ(namesOf(list.users(), QStringLiteral("nickname")), QStringList{"关注"});
    EXPECT_EQ(lastQuery(QStringLiteral("getfollowlist")).queryItemValue(QStringLiteral("touserid")), "42");
    EXPECT_EQ(lastQuery(QStringLiteral("gettolist")).queryItemValue(QStringLiteral("fromuserid")), "42");
}

TEST_F(RelationFlows, TheRelativesStayUntilAReplyReplacesThem)
{
    RelativeList list;
    QSignalSpy answered(&list, &RelativeList::relativesAnswered);
    manager.answer(QStringLiteral("method=getrelatives"),
                   Answer::reply(200, R"({"RetCode":0,"relatives":[{"Nickname":"妈妈"},{"Nickname":"爸爸"}]})"));
    list.refresh();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return answered.size() == 1; }));
    EXPECT_EQ(namesOf(list.relatives()), (QStringList{"妈妈", "爸爸"}));

    // A refused reply empties the list and reports false. A reply without a result code counts as
    // accepted and replaces the names.
    const struct
    {
        const char *label;
        Answer answer;
        bool answered;
        bool accepted;
        QStringList names;
    } cases[] = {
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), false, false, {"妈妈", "爸爸"}},
        {"refused", Answer::reply(200, R"({"RetCode":3,"relatives":[{"Nickname":"妈妈"}]})"), true, false, {}},
        {"no result code", Answer::reply(200, R"({"relatives":[{"Nickname":"奶奶"}]})"), true, true, {"奶奶"}},
        {"none", Answer::reply(200, R"({"RetCode":0,"relatives":[]})"), true, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getrelatives"), c.answer);
        // Cleared for each case so that the count and the emitted bool belong to this refresh
        // alone.
        answered.clear();
        list.refresh();
        settle();
        ASSERT_EQ(answered.size(), c.answered ? 1 : 0);
        if (c.answered) {
            EXPECT_EQ(answered.at(0).at(0).toBool(), c.accepted);
        }
        EXPECT_EQ(namesOf(list.relatives()), c.names);
    }
}

TEST_F(RelationFlows, ARelativesRefreshThatIsSupersededIsDropped)
{
    RelativeList list;
    QSignalSpy relatives(&list, &RelativeList::relativesAnswered);
    QSignalSpy unread(&list, &RelativeList::unreadAnswered);
    manager.answer(QStringLiteral("method=getrelatives"),
                   Answer::reply(200, R"({"RetCode":0,"relatives":[{"Nickname":"旧"}]})").after(100));
    manager.answer(QStringLiteral("method=getunread"), Answer::reply(200, R"({"Unread":3})").after(100));
    list.refresh();
    TestEnvironment::processEvents(); // the requests go out with the late answers
    manager.answer(QStringLiteral("method=getrelatives"),
                   Answer::reply(200, R"({"RetCode":0,"relatives":[{"Nickname":"新"}]})"));
    // A code-0 reply without an Unread field, which must leave hasUnread false.
    manager.answer(QStringLiteral("method=getunread"), Answer::reply(200, R"({"RetCode":0})"));
    list.refresh();

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return relatives.size() >= 1 && unread.size() >= 1; }));
    // settle() itself asks getunread, answered here with no unread message.
    settle(200);
    EXPECT_EQ(relatives.size(), 1) << "the first refresh's late replies change nothing";
    EXPECT_EQ(unread.size(), 1);
    EXPECT_EQ(namesOf(list.relatives()), QStringList{"新"});
    // Had the first refresh's late reply been taken, its Unread of 3 would have made this true.
    EXPECT_EQ(list.hasUnread(), false);
}

TEST_F(RelationFlows, TheStepsCountOnlyFromAReplyWithCodeZeroOfTheLatestLoad)
{
    // A fixed clock makes the sent range predictable. endtag is the fixed now in milliseconds, and
    // begintag is local midnight of that day minus 2678400000 ms, which is 31 × 86400000, that is
    // 31 whole days.
    Clock::setFixed(QDateTime(QDate(2026, 6, 12), QTime(15, 30)));
    const qint64 now = Clock::nowMs();
    const QByteArray samples = R"("data":[{"TimeTag":1,"Steps":300},{"TimeTag":2,"Steps":500}])";
    const struct
    {
        const char *label;
        Answer answer;
        bool loaded;
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,)" + samples + "}"), true},
        {"no result code", Answer::reply(200, "{" + samples + "}"), true},
        {"refused", Answer::reply(200, R"({"RetCode":3,)" + samples + "}"), false},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getuserdata"), c.answer);
        RelativeDetail detail;
        QSignalSpy loaded(&detail, &RelativeDetail::stepsLoaded);
        detail.loadSteps(555);
        settle();
        const QUrlQuery query = lastQuery(QStringLiteral("getuserdata"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("qzuserid")), "555");
        EXPECT_EQ(query.queryItemValue(QStringLiteral("begintag")),
                  QString::number(QDateTime(QDate(2026, 6, 12), QTime(0, 0)).toMSecsSinceEpoch() - 2678400000LL));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("endtag")), QString::number(now));
        ASSERT_EQ(loaded.size(), c.loaded ? 1 : 0);
        // The samples are kept in reply order, so row 1 holds the 500 steps.
        EXPECT_EQ(detail.samples().size(), c.loaded ? 2 : 0);
        if (c.loaded) {
            EXPECT_EQ(detail.samples().at(1).Steps, 500);
        }
    }

    // The same late-reply pattern as the lists: the first loadSteps answers after 100 ms with one
    // sample, the second answers at once with two, and only the two remain.
    RelativeDetail detail;
    QSignalSpy loaded(&detail, &RelativeDetail::stepsLoaded);
    manager.answer(QStringLiteral("method=getuserdata"),
                   Answer::reply(200, R"({"RetCode":0,"data":[{"TimeTag":1,"Steps":1}]})").after(100));
    detail.loadSteps(555);
    TestEnvironment::processEvents(); // the request goes out with the late answer
    manager.answer(QStringLiteral("method=getuserdata"), Answer::reply(200, R"({"RetCode":0,)" + samples + "}"));
    detail.loadSteps(555);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return loaded.size() >= 1; }));
    settle(200);
    EXPECT_EQ(loaded.size(), 1) << "a superseded load's late reply is dropped";
    EXPECT_EQ(detail.samples().size(), 2);
}

TEST_F(RelationFlows, RelativeMessagesAreNewestFirstAndTheirReplyReplacesThem)
{
    RelativeMessages messages;
    QSignalSpy changed(&messages, &RelativeMessages::messagesChanged);
    const struct
    {
        const char *label;
        Answer answer;
        bool changed;
        QStringList shown; // row 0 first
    } cases[] = {
        {"accepted", Answer::reply(200, R"({"RetCode":0,"messages":[{"Nickname":"A"},{"Nickname":"B"},{"Nickname":"C"}]})"),
         true, {"C", "B", "A"}},
        {"no reply", Answer::failure(QNetworkReply::TimeoutError), false, {"C", "B", "A"}},
        {"no result code", Answer::reply(200, R"({"messages":[{"Nickname":"D"}]})"), true, {"D"}},
        {"refused", Answer::reply(200, R"({"RetCode":3,"messages":[{"Nickname":"E"}]})"), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        manager.answer(QStringLiteral("method=getmessages"), c.answer);
        changed.clear();
        messages.load();
        settle();
        EXPECT_EQ(changed.size(), c.changed ? 1 : 0);
        QStringList shown;
        // Rows are read through recordAt, which the last checks also probe out of range.
        for (int row = 0; row < messages.messages().size(); ++row)
            shown.append(messages.recordAt(row).value(QStringLiteral("Nickname")).toString());
        EXPECT_EQ(shown, c.shown);
    }
    // After the refused case the list is empty, so row 0 is past its end, as is row −1. Both give
    // an empty object.
    EXPECT_TRUE(messages.recordAt(0).isEmpty()) << "no row past the list";
    EXPECT_TRUE(messages.recordAt(-1).isEmpty());
}

TEST_F(RelationFlows, AnAnswerToARequestReloadsTheMessagesOnlyWhenTheHostTookIt)
{
    // Registered once, this getmessages answer serves every reload in both loops, and each reload
    // ends with an empty list.
    manager.answer(QStringLiteral("method=getmessages"), Answer::reply(200, R"({"RetCode":0,"messages":[]})"));
    const struct
    {
        const char *label;
        Answer answer;
        bool reloads;
    } cases[] = {
        {"taken", Answer::reply(200, R"({"RetCode":0})"), true},
        {"refused", Answer::reply(200, kRefused), false},
        {"no result code", Answer::reply(200, R"({"other":1})"), false},
        {"no reply", Answer::failure(QNetworkReply::ConnectionRefusedError), false},
    };
    for (const bool approve : {true, false}) {
        const QString method = approve ? QStringLiteral("approve") : QStringLiteral("reject");
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << method.toStdString() << " " << c.label);
            manager.answer(QStringLiteral("method=") + method, c.answer);
            RelativeMessages messages;
            QSignalSpy changed(&messages, &RelativeMessages::messagesChanged);
            approve ? messages.approve(555) : messages.reject(555);
            settle();
            EXPECT_EQ(lastQuery(method).queryItemValue(QStringLiteral("requestuserid")), "555");
            EXPECT_EQ(lastQuery(method).queryItemValue(QStringLiteral("qzuserid")), "77");
            // The reload goes out only after the approve or reject reply, so it may still be under
            // way when settle returns. Waiting on messagesChanged makes sure it has finished.
            if (c.reloads) {
                ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changed.size() >= 1; }));
            }
            EXPECT_EQ(sent(QStringLiteral("getmessages")) > 0, c.reloads);
            // Cleared so that the next case counts getmessages and reads lastQuery from its own
            // requests alone.
            manager.requests.clear();
        }
    }
}

TEST_F(RelationFlows, ARelativeMessagesLoadThatIsSupersededIsDropped)
{
    RelativeMessages messages;
    QSignalSpy changed(&messages, &RelativeMessages::messagesChanged);
    manager.answer(QStringLiteral("method=getmessages"),
                   Answer::reply(200, R"({"RetCode":0,"messages":[{"Nickname":"旧"}]})").after(100));
    messages.load();
    TestEnvironment::processEvents(); // the request goes out with the late answer
    manager.answer(QStringLiteral("method=getmessages"),
                   Answer::reply(200, R"({"RetCode":0,"messages":[{"Nickname":"新"}]})"));
    messages.load();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changed.size() >= 1; }));
    settle(200);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(namesOf(messages.messages()), QStringList{"新"});
}

} // namespace
