#pragma once

#include "app/PreferenceKeys.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/BleCentral.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// The app's central against a simulated band in this process, over the
// real local-socket link. Counts the notifications the central posts.
struct BandFixture
{
    SimBleHost host;
    SimBand *band;
    QObject observer;
    QMap<QString, int> posted;
    QStringList percents;

    explicit BandFixture(SimBand::Config config = SimBand::Config())
        : band(new SimBand(config, &host))
    {
        host.addPeripheral(band);
        EXPECT_TRUE(host.listen(QStringLiteral("pacelet-link-") + QUuid::createUuid().toString(QUuid::Id128)));
        const QString name = host.serverName();
        BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
        for (const char *n : {"BlePoweredOn", "ble_connected", "ble_searched", "syncData", "sync_finished", "card_connect",
                              "card_disconnect", "ALARM_READ_OK", "ALARM_SET_OK", "OpenScreenOK", "CloseScreenOK",
                              "BindStartTimeNotification", "SuccessNotification", "BackToHomePageNotification"}) {
            const QString key = QString::fromLatin1(n);
            NotificationCenter::defaultCenter().addObserver(&observer, key, [this, key](const Notification &) { ++posted[key]; });
        }
        NotificationCenter::defaultCenter().addObserver(&observer, "percentPost", [this](const Notification &n) {
            percents << n.userInfo.value("percent").toString();
        });
    }

    ~BandFixture() { BleBackend::setFactory({}); }

    BleCentral &central() { return BleCentral::sharedInstanse(); }

    // Makes the central (and its first manager) and waits for power.
    void powerUp()
    {
        central();
        ASSERT_TRUE(TestEnvironment::waitUntil([this] { return central().blepoweron(); }));
    }

    // After a disconnect the central has dropped its manager; as a page does,
    // the first start makes a new one and its BlePoweredOn is the cue to start
    // again. Returns once that cue came.
    void powerUpAgain()
    {
        ASSERT_TRUE(TestEnvironment::waitUntil([this] { return central().centralManager() == nullptr; }));
        const int powered = posted.value("BlePoweredOn");
        central().startScan();
        ASSERT_TRUE(waitFor("BlePoweredOn", powered + 1));
    }

    void bindTo(const QString &mac) { UserDefaults::standardUserDefaults().setObject(mac, PreferenceKeys::LastWatch); }

    bool waitFor(const QString &name, int count = 1, int timeoutMs = 5000)
    {
        return TestEnvironment::waitUntil([&] { return posted.value(name) >= count; }, timeoutMs);
    }
};
