/*
 * Tests the simulated push service. Senders post a payload addressed by client id or by user id,
 * and clients long-poll for whatever is queued under their client id. Queues live in
 * host.state().push.queues, keyed by client id, and a poll that finds its queue empty is held for
 * pollWaitMs. Several tests start a poll asynchronously with HttpClient::send and wait for it to
 * appear in the host's request log, so that the send is known to arrive while the poll is held.
 */
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class SimPush : public ServiceHostTest
{
protected:
    // receiverKey selects the addressing, either "clientid" or "qzuserid". The payload is posted
    // as the raw form-encoded body.
    HttpRequest send(const QString &receiverKey, const QString &receiver, const QByteArray &payload)
    {
        return HttpRequest::post(HttpRequest::urlWithQuery(QUrl(host.urlFor(QStringLiteral("push/send"))),
                                                           {{receiverKey, receiver}}),
                                 payload, "application/x-www-form-urlencoded");
    }

    HttpRequest poll(const QString &clientId)
    {
        HttpRequest request = HttpRequest::get(QUrl(host.urlFor(QStringLiteral("push/poll"))), {{"clientid", clientId}});
        // The 60 s client timeout is longer than the host's default 20000 ms wait, so it is the
        // host that ends an empty poll, not the client.
        request.timeoutMs = 60000;
        return request;
    }

    // The payload texts of a poll's answer, in order.
    static QStringList dataOf(const HttpResult &answer)
    {
        QStringList texts;
        for (const QJsonValue &payload : answer.json.value(QStringLiteral("payloads")).toArray())
            texts << payload.toObject().value(QStringLiteral("data")).toString();
        return texts;
    }
};

TEST_F(SimPush, QueuedPayloadsGoOutWithTheNextPollAndLeaveTheQueue)
{
    ASSERT_TRUE(await(send("clientid", "c1", R"({"Code":1})")).ok());
    ASSERT_TRUE(await(send("clientid", "c1", "second")).ok());
    ASSERT_TRUE(await(send("clientid", "c2", "other client")).ok());

    const HttpResult first = await(poll("c1"));
    ASSERT_TRUE(first.ok()) << first.errorText.toStdString();
    // c1 gets both of its payloads in the order they were sent, none of c2's, and each payload
    // carries its own id.
    EXPECT_EQ(dataOf(first), (QStringList{R"({"Code":1})", "second"}));
    const QJsonArray payloads = first.json.value("payloads").toArray();
    EXPECT_NE(payloads.at(0).toObject().value("id").toString(), payloads.at(1).toObject().value("id").toString());

    // Emptied: the next poll waits, and ends empty when the wait is over.
    host.state().push.pollWaitMs = 10;
    // With the wait cut to 10 ms, the emptied queue answers with an empty list, while c2's queue
    // is untouched by c1's poll.
    EXPECT_EQ(dataOf(await(poll("c1"))), QStringList());
    EXPECT_EQ(dataOf(await(poll("c2"))), QStringList{"other client"});
}

TEST_F(SimPush, AWaitingPollIsAnsweredAsSoonAsAPayloadArrives)
{
    // The default must be 20 s for the early answer below to prove anything.
    ASSERT_EQ(host.state().push.pollWaitMs, 20000);
    // The callback fills this shared optional; while it is empty, the poll has not been answered.
    auto polled = std::make_shared<std::optional<HttpResult>>();
    HttpClient::send(poll("c1"), nullptr, [polled](const HttpResult &r) { *polled = r; });
    // Sending only after the host has logged the poll makes sure the payload arrives during the
    // wait and not before it.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("push/poll").isEmpty(); }));
    EXPECT_FALSE(polled->has_value());

    ASSERT_TRUE(await(send("clientid", "c1", "wake up")).ok());
    ASSERT_TRUE(waitFor(polled)) << "the poll must not sit out its 20 s";
    EXPECT_EQ(dataOf(**polled), QStringList{"wake up"});
    // The delivered payload has been removed from c1's queue.
    EXPECT_TRUE(host.state().push.queues.value("c1").isEmpty());
}

TEST_F(SimPush, ANewerPollEndsTheOneStillWaiting)
{
    auto older = std::make_shared<std::optional<HttpResult>>();
    HttpClient::send(poll("c1"), nullptr, [older](const HttpResult &r) { *older = r; });
    // The older poll must reach the host before the newer one is sent, otherwise their order is
    // not known.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("push/poll").size() == 1; }));
    auto newer = std::make_shared<std::optional<HttpResult>>();
    HttpClient::send(poll("c1"), nullptr, [newer](const HttpResult &r) { *newer = r; });
    // The second poll for c1 ends the first one with a successful, empty answer.
    ASSERT_TRUE(waitFor(older));
    EXPECT_TRUE((*older)->ok());
    EXPECT_EQ(dataOf(**older), QStringList());

    // The next payload goes to the newer poll, which is still waiting.
    ASSERT_TRUE(await(send("clientid", "c1", "for the newer")).ok());
    ASSERT_TRUE(waitFor(newer));
    EXPECT_EQ(dataOf(**newer), QStringList{"for the newer"});
}

TEST_F(SimPush, AUserIsReachedThroughTheClientIdSubmittedForHim)
{
    // submitclientid links user 10001 with client id abc123. The send reply names the client id it
    // resolved, and that client's poll receives the payload.
    const HttpResult submitted = await(HttpRequest::get(QUrl(host.urlFor("push.do")),
                                                        {{"method", "submitclientid"}, {"qzuserid", "10001"},
                                                         {"platform", "ios"}, {"clientid", "abc123"}}));
    ASSERT_EQ(submitted.json.value("RetCode").toInt(-1), 0);

    const HttpResult sent = await(send("qzuserid", "10001", R"({"Code":1})"));
    ASSERT_TRUE(sent.ok()) << sent.errorText.toStdString();
    EXPECT_EQ(sent.json.value("clientid").toString(), QStringLiteral("abc123"));
    EXPECT_EQ(dataOf(await(poll("abc123"))), QStringList{R"({"Code":1})"});
}

TEST_F(SimPush, RefusesSendsItCannotDeliver)
{
    // Expected statuses: 404 for a user with no client id, 400 for a missing receiver key or a "/"
    // in the client id, 405 for a GET, and 400 for a poll without a client id.
    const struct
    {
        const char *name;
        HttpRequest request;
        int status;
    } cases[] = {
        {"user without a client id", send("qzuserid", "777", "x"), 404},
        {"no receiver", send("other", "1", "x"), 400},
        {"client id with a separator", send("clientid", "a/b", "x"), 400},
        {"GET instead of POST", HttpRequest::get(QUrl(host.urlFor("push/send")), {{"clientid", "c1"}}), 405},
        {"poll without a client id", HttpRequest::get(QUrl(host.urlFor("push/poll"))), 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(await(c.request).httpStatus, c.status);
    }
    // None of the refused sends created a queue.
    EXPECT_TRUE(host.state().push.queues.isEmpty());
}

} // namespace
