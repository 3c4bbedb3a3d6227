#pragma once

#include "account/pages/MyDetailViewController.h"
#include "account/pages/WBLoginView.h"
#include "account/pages/WBLoginViewController.h"
#include "activity/StepExchange.h"
#include "activity/pages/HomePageViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/ui/AlertView.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "store/WatchDataManager.h"
#include "tests/account/pages/AccountPagesFixture.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/watchlink/BandFixture.h"
#include "watchlink/StoreStepRecordSink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

// Two users on one phone, each with a band of their own in reach: the demo
// user (band A, the simulated band's default) and 13900000001 (band B).
// Pages are the app's: the welcome stack, the tab shell login presents, its
// Home tab that syncs on its first showing, and the profile page's logout.
class TwoUsersOnOnePhone : public AccountPagesFixture
{
protected:
    static inline const QString kPassword = QStringLiteral("123456");
    static inline const QString kNextPhone = QStringLiteral("13900000001");
    static inline const QString kNextMac = QStringLiteral("F4B0C0D0E0F1");

    explicit TwoUsersOnOnePhone(SimBand::Config first = SimBand::Config())
        : bands(first)
    {
    }

    void SetUp() override
    {
        AccountPagesFixture::SetUp();
        // As the shell does: what the band syncs goes to the local store.
        BleCentral::setCollaborators({std::make_shared<StoreStepRecordSink>(), {}, {}, {}});
        SimAccountEndpoints::seedDemo(host);
        nextUser = host.state().accounts.create(kNextPhone, kPassword, QStringLiteral("乙")).userId;
        host.state().devices.addDevice(QJsonObject{{"DeviceId", "100002"}, {"Mac", kNextMac}, {"DeviceGroup", "1"},
                                                   {"FirmVer", "12"}, {"CurrentBattery", 80}, {"DeviceModel", "VT9"}});
        host.state().devices.bind(nextUser, kNextMac);
        SimBand::Config second;
        second.mac = kNextMac;
        second.name = QStringLiteral("Q7S");
        nextBand = new SimBand(second, &bands.host);
        bands.host.addPeripheral(nextBand);
        bands.band->setRecords(demoRecords);
        nextBand->setRecords(records(20, 600));
        bands.powerUp();
    }

    // `count` one-minute records, the last ending `agoSeconds` before now.
    static QList<BandRecord> records(int count, qint64 agoSeconds)
    {
        const qint64 end = QDateTime::currentSecsSinceEpoch() - agoSeconds;
        QList<BandRecord> list;
        for (int m = count - 1; m >= 0; --m)
            list.append(BandRecord{end - m * 60, 100 + m, 1});
        return list;
    }

    // From the welcome page on top: logs in and returns the Home page of the
    // shell the login presented.
    HomePageViewController *logIn(const QString &phone)
    {
        WBViewController *page = topWelcome();
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        tap(page->loginButton());
        auto *nav = qobject_cast<NavigationController *>(page->navigationController());
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return qobject_cast<WBLoginViewController *>(nav->topViewController()); }));
        auto *login = qobject_cast<WBLoginViewController *>(nav->topViewController());
        type(login->wbLoginView()->phoneNumberTF(), phone);
        type(login->wbLoginView()->passWordTF(), kPassword);
        tap(login->loginButton());
        WBTabBarController *shell = nullptr;
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            shell = qobject_cast<WBTabBarController *>(login->presentedViewController());
            return shell != nullptr;
        }, 10000));
        if (!shell)
            return nullptr;
        auto *home = qobject_cast<NavigationController *>(shell->viewControllers().value(0));
        return home ? qobject_cast<HomePageViewController *>(home->viewControllers().value(0)) : nullptr;
    }

    // Login `login` (counted from 1) of a run that takes the two users in
    // turn, the demo user first. The user's band holds five walks newer than
    // any of the run's before; the login counts once its shell shows and its
    // first sync has downloaded, stored and uploaded them. Returns the Home
    // page then, or null.
    HomePageViewController *logInAndSync(int login)
    {
        const bool demo = login % 2 == 1;
        (demo ? bands.band : nextBand)->setRecords(records(5, 3600 - login * 150));
        host.clearRequests();
        HomePageViewController *home = logIn(demo ? SimAccountEndpoints::kDemoPhoneNumber : kNextPhone);
        EXPECT_NE(home, nullptr) << login;
        if (!home)
            return nullptr;
        const bool synced = TestEnvironment::waitUntil([&] {
            return !host.requestsTo("appsubmit.do", "submitstep").isEmpty() && home->stepExchange()->pendingRequests() == 0;
        }, 10000);
        EXPECT_TRUE(synced) << "login " << login << " did not end its sync";
        return synced ? home : nullptr;
    }

    // The welcome page on top of the window, once its login button takes
    // taps: the first one, or the one the last logout left as the window's
    // only page.
    WBViewController *topWelcome() const
    {
        WBViewController *top = nullptr;
        TestEnvironment::waitUntil([&] {
            auto *stack = qobject_cast<NavigationController *>(window->topViewController());
            top = stack ? qobject_cast<WBViewController *>(stack->viewControllers().value(0)) : nullptr;
            return top && top->loginButton() && top->loginButton()->isVisible();
        });
        return top;
    }

    // 个人资料, as the My tab opens it, on the Home page's stack.
    static MyDetailViewController *openDetail(HomePageViewController *home)
    {
        auto *detail = new MyDetailViewController;
        home->navigationController()->pushViewController(detail, false);
        TestEnvironment::processEvents();
        return detail;
    }

    // 个人资料 → 退出登录 → 退出.
    void logOutFrom(HomePageViewController *home) { logOutFrom(openDetail(home)); }
    void logOutFrom(MyDetailViewController *detail)
    {
        tapRow(detail->myTableView(), 1, 0);
        // The confirmation is shown over the page's window.
        AlertView *alert = nullptr;
        for (AlertView *shown : detail->window()->findChildren<AlertView *>())
            alert = shown->isVisible() ? shown : alert;
        ASSERT_NE(alert, nullptr);
        QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
        // Records the host has not got go up first; the logout follows.
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return !defaults().contains(PreferenceKeys::UserId); }, 10000));
        TestEnvironment::processEvents();
    }

    static QList<Watch_Data> stored()
    {
        return WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition());
    }

    static qsizetype storedUnder(const QString &mac)
    {
        qsizetype count = 0;
        for (const Watch_Data &record : stored())
            count += record.device_mac.compare(mac, Qt::CaseInsensitive) == 0 ? 1 : 0;
        return count;
    }

    BandFixture bands;
    const QList<BandRecord> demoRecords = records(60, 3 * 3600);
    SimBand *nextBand = nullptr;
    qint64 nextUser = 0;
};
