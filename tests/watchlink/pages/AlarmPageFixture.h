#pragma once

#include <QAbstractButton> // OMGToast holds one

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"
#include "tests/watchlink/LinkRig.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A shown phone window whose navigation stack starts at a plain root page,
// against one simulated band bound to the user and reached over the
// simulated backend's real local-socket link. Counts the link's
// notifications; reads what the band holds.
class AlarmPageFixture : public testing::Test
{
protected:
    static inline const QString kMac = QStringLiteral("F4A1B2C3D4E5");
    static constexpr int kWaitMs = 10000;

    void SetUp() override
    {
        rig = std::make_unique<LinkRig>(LinkBackend::Sim);
        ASSERT_TRUE(rig->isReady()) << rig->error().toStdString();
        defaults().setObject(kMac, PreferenceKeys::LastWatch);
        for (const QString &n : {NotificationNames::BlePoweredOn, NotificationNames::AlarmReadOk, NotificationNames::AlarmSetOk,
                                NotificationNames::SingleAlarmSetOk, NotificationNames::OpenScreenOK,
                                NotificationNames::CloseScreenOK, NotificationNames::CardDisconnect}) {
            NotificationCenter::defaultCenter().addObserver(&observer, n, [this, n](const Notification &) { ++posted[n]; });
        }
        window = new AppWindow;
        root = new ViewController;
        root->setTitle(QStringLiteral("我的"));
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        EXPECT_TRUE(showUntilAppeared(window));
        freshCentral();
    }

    // A new central, powered on, as at the start of the app: a case of a
    // table starts without the link and the manager the last one left.
    void freshCentral()
    {
        BleCentral::resetForTesting();
        TestEnvironment::processEvents();
        BleCentral::sharedInstanse();
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return BleCentral::sharedInstanse().blepoweron(); }, kWaitMs));
    }

    void TearDown() override
    {
        delete window;
        TestEnvironment::processEvents();
        rig.reset();
    }

    void push(ViewController *page)
    {
        nav->pushViewController(page, false);
        TestEnvironment::processEvents();
    }

    bool waitFor(const QString &name, int count = 1)
    {
        return TestEnvironment::waitUntil([&] { return posted.value(name) >= count; }, kWaitMs);
    }

    template <typename Page>
    Page *top() const
    {
        return qobject_cast<Page *>(nav->topViewController());
    }

    static void tap(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void tapRow(TableView *table, int row)
    {
        TableViewCell *cell = table->cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << "row " << row;
        QTest::mouseClick(cell, Qt::LeftButton);
        TestEnvironment::processEvents();
    }

    // The HUD's text while it shows, else empty.
    static QString hud()
    {
        ProgressHUD *current = ProgressHUD::current();
        return current && !current->isDismissing() ? current->status() : QString();
    }

    static ProgressHUD::Mode hudMode()
    {
        ProgressHUD *current = ProgressHUD::current();
        return current ? current->mode() : ProgressHUD::Activity;
    }

    QStringList toasts() const { return ToastsOnScreen::texts(window); }

    // Takes every toast off the screen at once (a case of a table starts clean).
    void clearToasts() { ToastsOnScreen::clear(window); }

    QStringList received() { return rig->fromBand<QStringList>([](SimBand &b) { return b.received(); }); }
    QStringList complaints() { return rig->fromBand<QStringList>([](SimBand &b) { return b.complaints(); }); }
    bool bandLinked() { return rig->fromBand<bool>([](SimBand &b) { return b.isConnected(); }); }
    QList<BandAlarmTable::Entry> bandAlarms()
    {
        return rig->fromBand<QList<BandAlarmTable::Entry>>([](SimBand &b) { return b.alarmTable().entries(); });
    }
    bool waitUntilUnlinked()
    {
        return TestEnvironment::waitUntil([&] { return !bandLinked(); }, kWaitMs);
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    std::unique_ptr<LinkRig> rig;
    QObject observer;
    QMap<QString, int> posted;
    AppWindow *window = nullptr;
    ViewController *root = nullptr;
    NavigationController *nav = nullptr;
};
