// The link tests share the process-wide central and alarm list; every test
// starts with new ones. Records synced go to the local store, as in the app.
// A test that sets up no transport gets one that reaches no band: the app's
// default, Qt Bluetooth, would bind this process to the machine's system bus
// for good, and the tests over the BlueZ-shaped peer need its private bus.
#include "platform/ble/SimBleBackend.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/AlarmManager.h"
#include "watchlink/BleCentral.h"
#include "watchlink/StoreStepRecordSink.h"

namespace {

const bool registered = [] {
    TestEnvironment::addResetHook(&BleCentral::resetForTesting);
    TestEnvironment::addResetHook([] {
        BleBackend::setFactory([] { return std::make_unique<SimBleBackend>(QStringLiteral("pacelet-no-band")); });
    });
    TestEnvironment::addResetHook(&AlarmManager::resetForTesting);
    // As the shell does, the sync's records go to the local store; no test
    // asks a service for firmware or shows a status unless it says so.
    TestEnvironment::addResetHook([] { BleCentral::setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}}); });
    return true;
}();

} // namespace
