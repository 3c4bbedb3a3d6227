// The link tests share the process-wide central and alarm list; every test
// starts with new ones. Records synced go to the local store, as in the app.
#include "tests/support/TestEnvironment.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/StoreStepRecordSink.h"

namespace {

const bool registered = [] {
    // As the shell does: the sync's records go to the local store.
    BleCommunicator::setStepRecordSink(std::make_shared<StoreStepRecordSink>());
    TestEnvironment::addResetHook(&BleCentral::resetForTesting);
    TestEnvironment::addResetHook(&AlarmManager::resetForTesting);
    return true;
}();

} // namespace
