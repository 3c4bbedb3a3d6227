// The firmware progress display the application delegate sets up at launch,
// fed by a link's firmware transfer, and the shell's wiring of the firmware
// check.
#include "app/NotificationNames.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/AppDelegate.h"
#include "sim/servicehost/SimFirmwareEndpoints.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"
#include "watchlink/pages/FirmwareProgressPresenter.h"
#include "watchlink/WatchLink.h"

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The launched app's display, following the transfer of a link of its own.
struct LaunchedApp
{
    OutsideServiceFakes fakes;
    AppDelegate delegate;
    // A link that takes every frame: an offer holds the install only once it went out.
    BleCommunicator communicator{WatchLink{[](const QByteArray &) { return true; }, {}, {}, {}, {}, {}, {}}};
    LaunchedApp()
    {
        EXPECT_TRUE(delegate.applicationDidFinishLaunching());
        auto *presenter = delegate.findChild<FirmwareProgressPresenter *>();
        EXPECT_NE(presenter, nullptr);
        if (presenter)
            presenter->follow(communicator.firmwareTransfer());
    }

    // What the transfer reports after a piece, and once the link went.
    void progress(float value)
    {
        emit communicator.firmwareTransfer().progress(value);
        TestEnvironment::processEvents();
    }
    void failed()
    {
        emit communicator.firmwareTransfer().failed();
        TestEnvironment::processEvents();
    }
};

ProgressHUD *hud() { return ProgressHUD::current(); }

TEST(FirmwareProgress, EachValueShowsThePercentWithOneDecimalAndTheEndShowsSuccess)
{
    LaunchedApp app;
    ManualTime time;
    struct Step
    {
        float value;
        const char *status;
    };
    for (const Step &step : {Step{0.0f, "更新固件中 0.0%"}, Step{3250.0f / 26500, "更新固件中 12.3%"},
                             Step{0.12345f, "更新固件中 12.3%"}, Step{0.5f, "更新固件中 50.0%"}}) {
        app.progress(step.value);
        ASSERT_NE(hud(), nullptr);
        EXPECT_EQ(hud()->mode(), ProgressHUD::Progress);
        EXPECT_EQ(hud()->status(), QString::fromUtf8(step.status));
        EXPECT_EQ(hud()->progress(), step.value);
    }
    EXPECT_EQ(FirmwareProgressPresenter::romProgressText(1.0f), "更新固件中 100.0%");
    app.progress(1.0f);
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Success);
    EXPECT_EQ(hud()->status(), "更新成功");
}

TEST(FirmwareProgress, TheLookIsSetJustAfterTheFirstValueOfEachTransfer)
{
    LaunchedApp app;
    ManualTime time;
    const ProgressHUD::Appearance &look = ProgressHUD::appearance();
    for (const float first : {0.0f, 0.25f}) {
        SCOPED_TRACE(first);
        ProgressHUD::resetAppearance();
        app.progress(first);
        EXPECT_NE(look.circleSize, 75) << "the first value is drawn before the look";
        time.advance(FirmwareProgressPresenter::kRomLookDelayMs);
        EXPECT_EQ(look.circleSize, 75);
        EXPECT_EQ(look.lineWidth, 2);
        EXPECT_EQ(look.statusFont.pixelSize(), 17);
        EXPECT_EQ(look.backgroundTintColor, QColor(Qt::white));
        EXPECT_EQ(look.circleFillColor.alpha(), 0);
        EXPECT_NEAR(look.circleBackgroundColor.alphaF(), 0.3, 0.01);
        EXPECT_EQ(look.successColor, look.statusColor);
        // Later values of the same transfer leave the look alone.
        ProgressHUD::resetAppearance();
        app.progress(0.75f);
        time.advance(FirmwareProgressPresenter::kRomLookDelayMs);
        EXPECT_NE(look.circleSize, 75);
        app.progress(1.0f);
    }
}

TEST(FirmwareProgress, ALinkLostMidTransferEndsTheDisplayWithAnError)
{
    LaunchedApp app;
    app.progress(0.3f);
    app.failed();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Error);
    EXPECT_EQ(hud()->status(), "固件更新已中断,请将手环靠近手机后重新同步");
}

// A page waiting for the band when the update stops keeps its sign: beside
// the mark that says so, and in the centre once the mark has had its time.
TEST(FirmwareProgress, AStoppedUpdateGivesThePagesWaitingSignBackAfterItsMark)
{
    ManualTime time;
    LaunchedApp app;
    app.progress(0.3f);
    const QString sign = QStringLiteral("正在读取信息\n请将手环靠近手机");
    ProgressHUD::showWithStatus(sign);
    app.failed();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Error);
    EXPECT_EQ(hud()->signStatus(), sign);
    time.advance(ProgressHUD::displayDurationMs(hud()->status()) + ProgressHUD::kFadeMs);
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Activity);
    EXPECT_EQ(hud()->status(), sign);
}

class FirmwareShellWiring : public ServiceHostTest
{
};

TEST_F(FirmwareShellWiring, AVersionReportAsksTheServiceAndAnImageThatFailsItsCheckShowsTheHud)
{
    LaunchedApp app;
    SimFirmwareState::Release release;
    release.model = QStringLiteral("VT9");
    release.version = 13;
    release.image = SimFirmwareState::image(13, 100);
    release.checkSum = QString(32, QLatin1Char('0'));
    SimFirmwareEndpoints::publish(host, release);

    QStringList written;
    BleCommunicator communicator(WatchLink{[&](const QByteArray &frame) {
                                               written << QString::fromLatin1(frame.toHex());
                                               return true;
                                           },
                                           [] { return 0; }, [] {}, [] {}, {}, {}, {}},
                                 BleCentral::collaborators());
    // The wearable's version report: firmware 12, model VT9.
    communicator.receivedDataHandler(QByteArray::fromHex("fe01000f271200030001000c565439"));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return hud() && hud()->mode() == ProgressHUD::Error; }));
    EXPECT_EQ(hud()->status(), "固件MD5校验失败");
    EXPECT_EQ(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("queryrom")).size(), 1);
    EXPECT_EQ(written, QStringList{"fe01000c4e22000300010000"}) << "the report is acknowledged";
}

} // namespace

namespace {

// A transfer whose band stops asking for pieces with its link up (or whose
// link goes): the ring goes, the sync's count that waited behind it shows
// at once, and then the user reads that the update stopped.
TEST(FirmwareProgressStall, TheRingGoesTheWaitingCountShowsAndThenTheUpdateIsSaidToHaveStopped)
{
    ManualTime time;
    LaunchedApp app;
    FirmwareTransferExchange &transfer = app.communicator.firmwareTransfer();
    ASSERT_TRUE(FirmwareImageFile::write(QStringLiteral("VT9_13.bin"), QByteArray(2900, 'x')));
    ASSERT_TRUE(transfer.sendRomNotification(QStringLiteral("VT9_13.bin"), 1));
    ASSERT_TRUE(transfer.sendRomPackage(0, 256, 2));
    ASSERT_TRUE(transfer.sendRomPackage(256, 256, 3));
    TestEnvironment::processEvents();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->status(), "更新固件中 8.8%");
    QPointer<QAbstractButton> count = OMGToast::showAfterProgress(QStringLiteral("本次同步 12 条记录"), 2.0)->contentView();
    time.advance(FirmwareTransferExchange::StallTimeoutMs - 1);
    ASSERT_TRUE(count);
    EXPECT_FALSE(count->isVisible()) << "the ring is still up";

    time.advance(1);
    TestEnvironment::processEvents();
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isVisible()) << "the count shows as the ring goes";
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_EQ(hud(), nullptr) << "no ring left standing";

    time.advance(2000 + OMGToast::kFadeMs);
    TestEnvironment::processEvents();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->mode(), ProgressHUD::Error);
    const QString stopped = QStringLiteral("固件更新已中断,请将手环靠近手机后重新同步");
    EXPECT_EQ(hud()->status(), stopped);
    EXPECT_GE(ProgressHUD::displayDurationMs(stopped), 1500) << "long enough to be read";
}

} // namespace
