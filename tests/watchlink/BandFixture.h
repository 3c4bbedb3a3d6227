#pragma once

#include "app/NotificationNames.h"
#include <utility>
#include "app/PreferenceKeys.h"
#include "platform/ble/SimBleBackend.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/watchlink/SyncSignals.h"
#include "watchlink/BleCentral.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// The app's central against a simulated band in this process, over the
// real local-socket link. Counts the notifications the central posts and
// the ends of its step syncs (SyncSignals).
struct BandFixture
{
    SimBleHost host;
    SimBand *band;
    QObject observer;
    QMap<QString, int> posted;
    QList<int> percents;
    bool countingSync = false;

    // `socketName` names the host's socket; a band started again on an
    // earlier fixture's name is the band process coming back.
    explicit BandFixture(SimBand::Config config = SimBand::Config(), QString socketName = QString())
        : band(new SimBand(config, &host))
    {
        host.addPeripheral(band);
        if (socketName.isEmpty())
            socketName = QStringLiteral("pacelet-link-") + QUuid::createUuid().toString(QUuid::Id128);
        EXPECT_TRUE(host.listen(socketName));
        const QString name = host.serverName();
        BleBackend::setFactory([name] { return std::make_unique<SimBleBackend>(name); });
        using namespace NotificationNames;
        for (const QString &key : {BlePoweredOn, BleConnected, BleSearched, SyncFinished, CardConnect,
                                   CardDisconnect, AlarmReadOk, AlarmSetOk, OpenScreenOK, CloseScreenOK,
                                   BackToHomePageNotification}) {
            NotificationCenter::defaultCenter().addObserver(&observer, key, [this, key](const Notification &) { ++posted[key]; });
        }
    }

    ~BandFixture() { BleBackend::setFactory({}); }

    BleCentral &central()
    {
        if (!std::exchange(countingSync, true))
            SyncSignals::count(&observer, posted, percents);
        return BleCentral::sharedInstanse();
    }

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
        const int powered = posted.value(NotificationNames::BlePoweredOn);
        central().startScan();
        ASSERT_TRUE(waitFor(NotificationNames::BlePoweredOn, powered + 1));
    }

    void bindTo(const QString &mac) { UserDefaults::standardUserDefaults().setObject(mac, PreferenceKeys::LastWatch); }

    bool waitFor(const QString &name, int count = 1, int timeoutMs = 5000)
    {
        return TestEnvironment::waitUntil([&] { return posted.value(name) >= count; }, timeoutMs);
    }
};
