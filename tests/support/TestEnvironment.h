#pragma once

#include <functional>

// Every test runs in a fresh sandbox with fresh preferences, a real clock,
// animations off and the process-wide singletons reset. Subsystems that keep
// more process-wide state register a hook that puts it back.
namespace TestEnvironment {

void addResetHook(std::function<void()> hook);

// Runs the event loop until `done` is true or `timeoutMs` passes. The
// default is generous: a passing wait returns as soon as `done` holds, and a
// sanitizer build on a loaded two-core machine can be ten times slower.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

// Lets queued calls and deferred deletions run.
void processEvents();

} // namespace TestEnvironment
