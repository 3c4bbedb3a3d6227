#pragma once

#include <QAbstractButton> // OMGToast holds one

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "store/WatchDataManager.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"
#include "tests/watchlink/BandFixture.h"
#include "ui/OMGToast.h"

#include <memory>

// A shown phone window against the simulated service host and simulated
// bands in this process. Page waits run on a manual time line, so a test
// lets the search wait or the bind timer pass at once; the link and the
// host answer in real time.
class BindPageFixture : public ServiceHostTest
{
protected:
    static constexpr qint64 kUser = 10001;
    static constexpr qint64 kOtherUser = 10002;

    void SetUp() override
    {
        ServiceHostTest::SetUp();
        freshScene();
    }

    void TearDown() override
    {
        endScene();
        ServiceHostTest::TearDown();
    }

    // A new window, no bands, an empty store and preferences with only the
    // user's id, a host with no bindings: for each case of a table.
    void freshScene()
    {
        endScene();
        host.clearPreloads();
        host.clearRequests();
        host.state().devices = SimDeviceBindings();
        defaults().removePersistentDomain();
        defaults().setInteger(kUser, PreferenceKeys::UserId);
        for (const Device_Data &device : storedDevices())
            WatchDataManager::sharedInstanse().deleteDeviceDataWithDeviceMac(device.mac);
        window = new AppWindow;
        root = new ViewController;
        window->setRootViewController(root);
        EXPECT_TRUE(showUntilAppeared(window));
    }

    void endScene()
    {
        delete window;
        window = nullptr;
        TestEnvironment::processEvents();
        bands.reset();
        BleCentral::resetForTesting();
    }

    // The bands nearby: the first is the fixture's, the others join its host.
    void startBands(const SimBand::Config &first, const QList<SimBand::Config> &others = {})
    {
        bands = std::make_unique<BandFixture>(first);
        for (const SimBand::Config &config : others)
            bands->host.addPeripheral(new SimBand(config, &bands->host));
    }

    static SimBand::Config band(const QString &name, const QString &mac, int keyPress = 1)
    {
        SimBand::Config config;
        config.name = name;
        config.mac = mac;
        config.bindAnswer = keyPress;
        return config;
    }

    QString hud() const
    {
        ProgressHUD *current = ProgressHUD::current();
        return current && !current->isDismissing() ? current->status() : QString();
    }

    bool hudShows(const QString &text) const
    {
        return TestEnvironment::waitUntil([&] { return hud() == text; });
    }

    // The texts of the toasts shown in the window so far.
    QStringList toasts() const { return ToastsOnScreen::texts(window); }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    static QList<Device_Data> storedDevices() { return WatchDataManager::sharedInstanse().qureDeviceData(); }

    ManualTime time;
    AppWindow *window = nullptr;
    ViewController *root = nullptr;
    std::unique_ptr<BandFixture> bands;
};
