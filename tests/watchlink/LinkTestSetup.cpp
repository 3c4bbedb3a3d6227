// Records synced go to the local store, as in the app. The central, the
// alarm list and the chosen transport are reset between tests through the
// service registry; a test that sets up no transport gets the simulated one
// to a band that is not there (the test main's environment): the app's
// default, Qt Bluetooth, would bind this process to the machine's system bus
// for good, and the tests over the BlueZ-shaped peer need its private bus.
#include "watchlink/BleCommunicator.h"
#include "watchlink/StoreStepRecordSink.h"

namespace {

// As the shell does: the sync's records go to the local store.
const bool sinkSet = (BleCommunicator::setStepRecordSink(std::make_shared<StoreStepRecordSink>()), true);

} // namespace
