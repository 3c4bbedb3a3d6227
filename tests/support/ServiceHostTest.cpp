/*
 * Runs the simulated service host for each test, points the host environment variables at it, and
 * sends requests through HttpClient while waiting for their completions.
 */
#include "tests/support/ServiceHostTest.h"

#include "tests/support/TestEnvironment.h"

namespace {

const char *const kHostVariables[] = {"PACELET_SERVICE_HOST", "PACELET_WEB_HOST", "PACELET_CLOUD_HOST",
                                      "PACELET_UPDATE_HOST"};

} // namespace

void ServiceHostTest::SetUp()
{
    // Listening must succeed before the variables are set; the update host shares the base URL.
    ASSERT_TRUE(host.listen()) << host.errorString().toStdString();
    qputenv("PACELET_SERVICE_HOST", host.baseUrl().toEncoded());
    qputenv("PACELET_WEB_HOST", host.webHostUrl().toEncoded());
    qputenv("PACELET_CLOUD_HOST", host.cloudHostUrl().toEncoded());
    qputenv("PACELET_UPDATE_HOST", host.baseUrl().toEncoded());
}

void ServiceHostTest::TearDown()
{
    // Removes the variables rather than restoring any earlier values.
    for (const char *name : kHostVariables)
        qunsetenv(name);
}

bool ServiceHostTest::waitFor(const std::shared_ptr<std::optional<HttpResult>> &slot)
{
    return TestEnvironment::waitUntil([slot] { return slot->has_value(); });
}

HttpResult ServiceHostTest::await(const HttpRequest &request)
{
    // The slot is shared with the callback, so a completion that arrives after the wait has given
    // up still writes to live memory; if no completion comes, a NotSent failure is returned.
    auto slot = std::make_shared<std::optional<HttpResult>>();
    HttpClient::send(request, nullptr, [slot](const HttpResult &result) { *slot = result; });
    EXPECT_TRUE(waitFor(slot)) << "no completion for " << request.url.toString().toStdString();
    return slot->value_or(HttpResult::failure(HttpResult::Error::NotSent, QStringLiteral("no completion")));
}

void ServiceHostTest::shortenTimeouts(int ms)
{
    HttpClient::setTimeoutPolicy([ms](int) { return ms; });
}
