#pragma once

#include <functional>

class QCoreApplication;

namespace testing {
class TestEventListener;
}

// Every test runs in a fresh sandbox with fresh preferences, a real clock
// and every process-wide service reset: each singleton adds its own reset
// to ServiceRegistry on first use, so no test executable keeps a list.
namespace TestEnvironment {

// Before the application object exists: the environment every test process
// runs in, and GoogleTest's own arguments taken out of argv.
void setUpProcess(int &argc, char **argv);
// Installs the translations and the fresh sandbox around each test and runs
// every test. `layer` (optional, owned by GoogleTest afterwards) adds what a
// layer above the core puts back; its end of a test runs before the core's.
int runAllTests(QCoreApplication &app, testing::TestEventListener *layer = nullptr);

// Runs the event loop until `done` is true or `timeoutMs` passes. The
// default is generous: a passing wait returns as soon as `done` holds, and a
// sanitizer build on a loaded two-core machine can be ten times slower.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

// Lets queued calls and deferred deletions run.
void processEvents();

} // namespace TestEnvironment
