// The central's sync paths run on both backends in LinkScenarioTest; what is
// here needs the simulated backend's own notion of the phone.
#include "tests/watchlink/BandFixture.h"

#include <gtest/gtest.h>

// The phone holds a link to a band this run has never heard of: the
// simulated phone lists it with its services, so it is taken without a scan.
TEST(Sync, AHeldLinkIsConnectedWithoutScanningAndReusedWhileOpen)
{
    BandFixture f;
    f.band->setAdvertising(false);
    f.band->setHeldBySystem(true);
    f.bindTo("F4A1B2C3D4E5");
    f.powerUp();
    f.central().setConnectReason(ConnectReasonReadAlarms);
    f.central().startScan();
    ASSERT_TRUE(f.waitFor("ALARM_READ_OK"));
    EXPECT_FALSE(f.central().connectFromScan());
    EXPECT_TRUE(f.band->isConnected()) << "the alarm pages keep the link";

    const int written = int(f.band->received().size());
    f.central().startScan();
    ASSERT_TRUE(f.waitFor("ALARM_READ_OK", 2));
    EXPECT_EQ(f.band->received().size(), written + 1) << "the read goes out on the held link";
    EXPECT_EQ(f.band->received().last(), QStringLiteral("fe01000b0fa50064002203"));
}
