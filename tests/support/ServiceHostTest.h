#pragma once

#include "platform/net/HttpClient.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <gtest/gtest.h>

// A test against a simulated service host on a free loopback port, with the
// app's three base addresses pointed at it.
class ServiceHostTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the request and waits for its completion.
    static HttpResult await(const HttpRequest &request);
    // Waits for a completion that stores its result into the returned slot.
    static bool waitFor(const std::shared_ptr<std::optional<HttpResult>> &slot);
    // Failed requests time out after `ms` instead of their own time-out.
    static void shortenTimeouts(int ms);

    ServiceHostSim host;
};
