// The link tests share the process-wide central and alarm list; every test
// starts with new ones.
#include "tests/support/TestEnvironment.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"

namespace {

const bool registered = [] {
    TestEnvironment::addResetHook(&BleCentral::resetForTesting);
    TestEnvironment::addResetHook(&AlarmManager::resetForTesting);
    return true;
}();

} // namespace
