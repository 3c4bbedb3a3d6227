// The firmware transfer on both backends: the simulated backend's local
// socket and Qt Bluetooth over the BlueZ-shaped peer.
#include "tests/watchlink/LinkRig.h"

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"

#include <gtest/gtest.h>

namespace {

// Bound in milliseconds on each wait for the band or the adapter, on either backend.
constexpr int kWaitMs = 30000;

class FirmwareBackends : public testing::TestWithParam<LinkBackend>
{
};

TEST_P(FirmwareBackends, AnOfferedImageIsRebuiltByTheBandWhichThenRunsItsVersion)
{
    // The same body runs once per backend, Sim and Qt, from the instantiation below.
    LinkRig rig(GetParam());
    ASSERT_TRUE(rig.isReady()) << rig.error().toStdString();
    QByteArray image;
    image.append(char(0)).append(char(13));
    // A 1500-byte image; with 200-byte chunks the band takes it in 8 pieces, the last of 100
    // bytes.
    for (int i = 2; i < 1500; ++i)
        image.append(char((i * 13) & 0xFF));
    ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), image));
    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    // The model and version preferences match the name VT9_13.bin under which the image was
    // written above.
    prefs.setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
    prefs.setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
    prefs.setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    rig.onBand([](SimBand &band) {
        band.config().firmware.chunk = 200;
        band.setRecords({});
    });

    // Manual time: the post-transfer disconnect delay only passes when advanced below.
    ManualTime time;
    BleCentral &central = BleCentral::sharedInstanse();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return central.blepoweron(); }, kWaitMs));
    // A sync's link: the image is offered on no other.
    central.takeLink(ConnectReasonSync, nullptr, BleCentral::Task::None, BleCentral::Start::Owner);
    central.startScan();
    // Success is judged from the band side: it reports version 13 once it has rebuilt and run the
    // image.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return rig.fromBand<int>([](SimBand &b) { return b.config().firmwareVersion; }) == 13; },
                                           kWaitMs));
    EXPECT_EQ(rig.fromBand<QByteArray>([](SimBand &b) { return b.firmware().rebuilt(); }), image);
    EXPECT_TRUE(rig.fromBand<QStringList>([](SimBand &b) { return b.complaints(); }).isEmpty());
    EXPECT_EQ(central.bleCommunicator()->firmwareTransfer().phase(), RomUpdateDone);
    // Advancing by the default disconnect delay lets the exchange end the link, which the band
    // then sees as disconnected.
    time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !rig.fromBand<bool>([](SimBand &b) { return b.isConnected(); }); }, kWaitMs));
}

// Names each instance after the printed backend value.
INSTANTIATE_TEST_SUITE_P(Backends, FirmwareBackends, testing::Values(LinkBackend::Sim, LinkBackend::Qt),
                         [](const testing::TestParamInfo<LinkBackend> &info) { return testing::PrintToString(info.param); });

} // namespace
