// Records synced go to the local store, as in the app. The central, the
// alarm list and the chosen transport are reset between tests through the
// service registry; a test that sets up no transport gets the simulated one
// to a band that is not there (the test main's environment): the app's
// default, Qt Bluetooth, would bind this process to the machine's system bus
// for good, and the tests over the BlueZ-shaped peer need its private bus.
#include "platform/core/ServiceRegistry.h"
#include "watchlink/BleCentral.h"
#include "watchlink/StoreStepRecordSink.h"

namespace {

// As the shell does, the sync's records go to the local store; no test asks a
// service for firmware or shows a status unless it says so.
void setLinkCollaborators()
{
    BleCentral::setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}});
}

const bool registered = [] {
    setLinkCollaborators();
    ServiceRegistry::add("test link collaborators", &setLinkCollaborators);
    return true;
}();

} // namespace
