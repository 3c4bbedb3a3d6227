// The desktop push client against the service host's push stand-in.
#include "platform/core/ManualTime.h"
#include "platform/services/DesktopPushClient.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class PushPolling : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        qputenv("PACELET_PUSHHOST", host.baseUrl().toEncoded());
    }

    void TearDown() override
    {
        qunsetenv("PACELET_PUSHHOST");
        ServiceHostTest::TearDown();
    }

    int polls() const { return int(host.requestsTo(QStringLiteral("push/poll")).size()); }
};

// A host that answers every poll at once, with a payload or without, is
// polled once per minimum interval, not in a tight loop.
TEST_F(PushPolling, AHostThatAnswersAtOnceIsPolledOncePerInterval)
{
    ManualTime time;
    host.state().push.pollWaitMs = 0;
    DesktopPushClient client;
    ASSERT_TRUE(client.start(QStringLiteral("app"), QStringLiteral("key"), QStringLiteral("secret"), nullptr, nullptr));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return client.isWaitingToPoll(); }));
    EXPECT_EQ(polls(), 1);
    for (const bool withPayload : {true, false}) {
        SCOPED_TRACE(withPayload ? "after a payload" : "after an empty answer");
        const int before = polls();
        if (withPayload)
            host.state().push.queues[client.clientId()].append({QStringLiteral("p1"), "{\"Code\":1}"});
        time.advance(DesktopPushClient::kMinPollIntervalMs - 1);
        EXPECT_TRUE(client.isWaitingToPoll());
        time.advance(1);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return polls() == before + 1 && client.isWaitingToPoll(); }));
    }
    EXPECT_EQ(client.retrievePayloadById(QStringLiteral("p1")), "{\"Code\":1}");
}

// Kept payloads are bounded in bytes, not only in number: the newest stay,
// and one larger than the whole budget is delivered but not kept.
TEST_F(PushPolling, KeptPayloadsStayWithinTheirByteBudget)
{
    DesktopPushClient client;
    const qsizetype size = DesktopPushClient::kKeptPayloadBytes / 8;
    QStringList ids;
    for (int i = 0; i < 40; ++i) {
        ids << QStringLiteral("p%1").arg(i);
        client.deliverPayload(ids.last(), QByteArray(size, char('a' + i % 26)));
    }
    qsizetype kept = 0;
    for (const QString &id : ids)
        kept += client.retrievePayloadById(id).size();
    EXPECT_LE(kept, DesktopPushClient::kKeptPayloadBytes);
    EXPECT_EQ(client.retrievePayloadById(ids.last()), QByteArray(size, char('a' + 39 % 26)));
    EXPECT_TRUE(client.retrievePayloadById(ids.first()).isEmpty());

    client.deliverPayload(QStringLiteral("huge"), QByteArray(DesktopPushClient::kKeptPayloadBytes + 1, 'x'));
    EXPECT_TRUE(client.retrievePayloadById(QStringLiteral("huge")).isEmpty());
    EXPECT_EQ(client.retrievePayloadById(ids.last()).size(), size) << "the kept ones stay";
}

} // namespace
