// The Home page tests share the process-wide central; every test starts with
// a new one. Records synced go to the local store, as in the app.
#include "tests/support/TestEnvironment.h"
#include "watchlink/BleCentral.h"
#include "watchlink/StoreStepRecordSink.h"

namespace {

const bool registered = [] {
    BleCentral::setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}});
    TestEnvironment::addResetHook(&BleCentral::resetForTesting);
    return true;
}();

} // namespace
