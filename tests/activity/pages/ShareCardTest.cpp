/*
 * Tests the share card that Home's share button pushes: the figures it shows, its win percentage
 * taken from the stored rank snapshot or from the page's own ranking fetch, the layout of the step
 * figure, and how the share and album targets behave while a fetch is out. ShareCard starts the
 * clock at a fixed moment and stores a user id and nickname. Tests write a TodayRankSnapshot, open
 * the card through openCard, and hold ranking replies back with SimReply::later until they choose
 * to answer. Targets are driven three ways: tap clicks the button, touch taps through FingerDrag,
 * and press clicks with QTest.
 */
#include "tests/activity/pages/HomePageFixture.h"

#include "activity/pages/ShareViewController.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/TodayRankSnapshot.h"
#include "service/ServiceRequest.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/LocalFiles.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The Home page with the share card pushed from its share button.
class ShareCard : public HomePageFixture
{
public:
    // The start moment fixes the date in the card's label and the album file names, and the time
    // zone decides where the day begins.
    explicit ShareCard(const QDateTime &start = QDateTime(QDate(2024, 3, 10), QTime(12, 0), QTimeZone("Asia/Shanghai")))
        : HomePageFixture(start)
    {
    }

    void SetUp() override
    {
        HomePageFixture::SetUp();
        // User id 10001 is the id the ranking replies below look for when they place the user.
        defaults().setInteger(10001, PreferenceKeys::UserId);
        defaults().setObject(QStringLiteral("小鹿"), PreferenceKeys::Nickname);
    }

    // The snapshot is stamped with the current clock, so advancing the clock afterwards ages it.
    void snapshot(qint32 rank, qint32 total)
    {
        TodayRankSnapshot s;
        s.ranktime = time.now();
        s.rank = rank;
        s.ranktotal = total;
        s.write();
    }

    // The 1000 ms advance after opening moves album file names to the next second. The EXPECT does
    // not stop the test, so callers ASSERT on the result again.
    ShareViewController *openCard()
    {
        window->findChild<QAbstractButton *>("naviGationshare")->click();
        TestEnvironment::processEvents();
        time.advance(1000);
        auto *card = qobject_cast<ShareViewController *>(page->navigationController()->topViewController());
        EXPECT_NE(card, nullptr);
        return card;
    }

    static QString text(ShareViewController *card, const char *name)
    {
        const QLabel *label = card->mContent()->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    void tap(ShareViewController *card, const char *target)
    {
        card->view()->findChild<QAbstractButton *>(target)->click();
        TestEnvironment::processEvents();
    }

    // A finger on a target, through whatever lies over it in the window.
    void touch(ShareViewController *card, const char *target)
    {
        QWidget *icon = card->view()->findChild<QAbstractButton *>(target);
        FingerDrag::tap(icon, icon->rect().center());
        TestEnvironment::processEvents();
    }

    void touchBack()
    {
        QWidget *back = page->navigationController()->navigationBar()->backButton();
        ASSERT_NE(back, nullptr);
        FingerDrag::tap(back, back->rect().center());
        TestEnvironment::processEvents();
    }

    // A real press on a target.
    void press(ShareViewController *card, const char *target)
    {
        QTest::mouseClick(card->view()->findChild<QAbstractButton *>(target), Qt::LeftButton);
        TestEnvironment::processEvents();
    }

    // Unlike the QQ tests, each entry has only the title and message, with no button.
    QStringList alerts() const
    {
        QStringList shown;
        for (AlertView *alert : window->findChildren<AlertView *>())
            shown << alert->title() + '/' + alert->message();
        return shown;
    }

    OutsideServiceFakes fakes;
};

} // namespace

// The expected percentages fit (total − rank) × 100 / total, truncated: 3 of 7 gives 4 × 100 / 7 =
// 57, and 1 of 1 gives 0. With a total of 0 the card shows 0 instead of dividing. The card is
// popped each time so the next case opens a fresh one that reads the new snapshot.
TEST_F(ShareCard, ShowsTheShownDaysFiguresAndTheLastSnapshotsShare)
{
    struct Case
    {
        qint32 rank;
        qint32 total;
        qint32 win;
    };
    const Case cases[] = {{3, 7, 57}, {0, 0, 0}, {1, 1, 0}};
    bind();
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({walk(0, QTime(9, 0), 30, 3000)}));
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.rank).arg(c.total).toStdString());
        snapshot(c.rank, c.total);
        ShareViewController *card = openCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->win().value_or(-1), c.win);
        EXPECT_EQ(text(card, "sharePercent"), QStringLiteral("%1%").arg(c.win));
        EXPECT_EQ(text(card, "shareSteps"), "3000");
        EXPECT_EQ(text(card, "shareNameDate"), QStringLiteral("小鹿 @ 3月10日"));
        EXPECT_EQ(text(card, "shareCalories"), QStringLiteral("消耗热量 %1 千卡").arg(card->cal()));
        EXPECT_EQ(text(card, "shareAddress"), ServiceRequest::webHost().toString());
        page->navigationController()->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

// The red ink of a label as drawn, in its parent's coordinates.
QRect inkOf(QLabel *label)
{
    // Every pixel that is strongly red, meaning red above 150, green below 150 and red at least 60
    // above green, is added to one bounding box. A label with no such pixel gives an empty rect.
    const QImage drawn = label->grab().toImage();
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (qRed(pixel) > 150 && qGreen(pixel) < 150 && qRed(pixel) - qGreen(pixel) > 60)
                ink |= QRect(x, y, 1, 1);
        }
    // Translating by the label's position puts the figure and the word in one coordinate space, so
    // their rects can be compared.
    return ink.translated(label->pos());
}

// "步" stands right after the last digit of the figure, on the figure's
// baseline, however many digits there are.
TEST_F(ShareCard, TheStepWordStandsRightAfterItsFigureOnItsBaseline)
{
    // Walks that bring the day to 7, 3000 and 12345 steps.
    const int walks[] = {7, 2993, 9345};
    bind();
    snapshot(3, 7);
    show();
    int steps = 0;
    for (int i = 0; i < 3; ++i) {
        // steps is the running total the figure must show: 7, then 3000, then 12345.
        steps += walks[i];
        SCOPED_TRACE(steps);
        // Stored as a download stores them: Home redraws its day.
        WatchDataManager::sharedInstanse().insertCoreDataAfterDownLoad({walk(0, QTime(8 + i, 0), 30, walks[i])});
        TestEnvironment::processEvents();
        ShareViewController *card = openCard();
        ASSERT_NE(card, nullptr);
        auto *figure = card->mContent()->findChild<QLabel *>("shareSteps");
        ASSERT_NE(figure, nullptr);
        ASSERT_EQ(figure->text(), QString::number(steps));
        QLabel *word = nullptr;
        // The word is found by its text, since it is located by no object name here.
        for (QLabel *label : card->mContent()->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("步"))
                word = label;
        ASSERT_NE(word, nullptr);
        const QRect digits = inkOf(figure);
        const QRect unit = inkOf(word);
        ASSERT_FALSE(digits.isEmpty());
        ASSERT_FALSE(unit.isEmpty());
        // A gap of at most 8 pixels between ink boxes means the word follows the figure closely,
        // whether it has one digit or five.
        EXPECT_GT(unit.left(), digits.right()) << "after the figure";
        EXPECT_LE(unit.left() - digits.right(), 8) << "right after it";
        // On its baseline: an ideograph's lowest stroke reaches a little under it.
        EXPECT_GE(unit.bottom(), digits.bottom()) << "on its baseline";
        EXPECT_LE(unit.bottom(), digits.bottom() + 3) << "on its baseline";
        page->navigationController()->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

// The nickname comes from the host and its user chose it: markup in it shows
// as its characters on the card, and a picture of this machine that it names
// is never read.
TEST_F(ShareCard, TheNicknameShowsAsItsCharacters)
{
    // The nickname is markup naming a picture on this machine. If the label rendered it as rich
    // text, the picture would be loaded and shown.
    const QString nickname = QStringLiteral("<img src=\"%1\">").arg(LocalFiles::picture());
    defaults().setObject(nickname, PreferenceKeys::Nickname);
    show();
    ShareViewController *card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(text(card, "shareNameDate"), nickname + QStringLiteral(" @ 3月10日"));
    EXPECT_FALSE(LocalFiles::shownIn(card->mContent()));
}

TEST_F(ShareCard, AsksForTodaysRankingAndRedrawsItsFigure)
{
    snapshot(3, 7);
    // Advancing by the refresh interval makes the snapshot old enough for the card to fetch again.
    time.advance(TodayRankFetch::kRefreshIntervalS * 1000);
    host.preloadJson("register.do", "apprank",
                     QJsonObject{{"RetCode", 0},
                                 {"data", QJsonArray{QJsonObject{{"UserId", 10001}, {"TodaySteps", 10}}}}});
    show();
    ShareViewController *card = openCard();
    // Only user 10001 is ranked in the reply, so the fetch stores a total of 1, and the card's
    // figure becomes 0%.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return TodayRankSnapshot::read().ranktotal == 1; }));
    EXPECT_EQ(host.requestsTo("register.do", "apprank").size(), 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return text(card, "sharePercent") == "0%"; }))
        << "the page's own fetch redraws the share";
}

TEST_F(ShareCard, APressWhileTheFetchIsOutWaitsForItsFigureThenShares)
{
    snapshot(3, 7);
    // A full day later the snapshot belongs to yesterday, so the card has no figure and shows a
    // dash.
    time.advance(24 * 3600 * 1000LL);
    SimReply::Responder answer;
    host.preload("register.do", "apprank", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    show();
    ShareViewController *card = openCard();
    EXPECT_EQ(text(card, "sharePercent"), "-") << "yesterday's 57% is not today's";
    EXPECT_FALSE(card->win().has_value());
    // answer is set once the request has arrived, so the press below happens while the fetch is
    // still out.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    press(card, "pengyouD_img");
    ASSERT_NE(ProgressHUD::current(), nullptr) << "the press waits for the figure, and says so";
    EXPECT_EQ(ProgressHUD::current()->mode(), ProgressHUD::Activity);
    EXPECT_TRUE(fakes.share->calls.isEmpty());

    QJsonArray users;
    // The user is third of four, so the expected figure is (4 − 3) × 100 / 4 = 25%.
    for (qint64 id : {20001, 20002, 10001, 20003})
        users.append(QJsonObject{{"UserId", id}, {"TodaySteps", 100}});
    ASSERT_TRUE(answer(SimReply::json(QJsonObject{{"RetCode", 0}, {"data", users}})));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return fakes.share->calls.size() == 1; }));
    EXPECT_EQ(fakes.share->calls, QStringList({"share timeline"}));
    EXPECT_EQ(text(card, "sharePercent"), "25%") << "the card shared is the one with the figure";
    // The HUD is removed only after its fade time has passed on the test clock.
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_TRUE(TestEnvironment::waitUntil([] { return ProgressHUD::current() == nullptr; }));
}

// A card that shows today's figure goes at once, however slow the host is
// with the next one: the fetch only prepares the next card.
TEST_F(ShareCard, ACardWithAFigureGoesAtOnceWhileTheFetchIsOut)
{
    snapshot(3, 7);
    // Only the refresh interval passes, so the snapshot is still today's: the card shows 57% while
    // a new fetch is out.
    time.advance(TodayRankFetch::kRefreshIntervalS * 1000);
    SimReply::Responder answer;
    host.preload("register.do", "apprank", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    show();
    ShareViewController *card = openCard();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    ASSERT_TRUE(card->awaitingRank());
    EXPECT_EQ(text(card, "sharePercent"), "57%");

    touch(card, "photoAlbumD_img");
    EXPECT_EQ(fakes.album->saved.size(), 1) << "saved at once, with the figure it shows";
    EXPECT_TRUE(alerts().contains("保存图片结果提示/保存图片成功"));
    // Alerts are deleted so later checks on the window see only new ones.
    for (AlertView *alert : window->findChildren<AlertView *>())
        delete alert;
    touch(card, "pengyouD_img");
    EXPECT_EQ(fakes.share->calls, QStringList({"share timeline"}));
    // No HUD, or one that lets touches through, means nothing holds the page for the fetch, which
    // touchBack then shows.
    EXPECT_TRUE(ProgressHUD::current() == nullptr || !ProgressHUD::current()->isBlockingTouches());
    touchBack();
    EXPECT_EQ(page->navigationController()->topViewController(), page);
}

// A card with the dash and its figure on the way waits a moment for it,
// saying so, and goes with what it shows once the wait is over; the page can
// be left meanwhile, and the press goes with it.
TEST_F(ShareCard, ADashWaitsBrieflyForItsFigureAndTheWaitNeverHoldsThePage)
{
    // No snapshot is written, so the card starts with the dash.
    SimReply::Responder answer;
    host.preload("register.do", "apprank", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
    show();
    ShareViewController *card = openCard();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    ASSERT_EQ(text(card, "sharePercent"), "-");

    touch(card, "wexinD_img");
    ASSERT_NE(ProgressHUD::current(), nullptr);
    EXPECT_EQ(ProgressHUD::current()->status(), ShareViewController::kRankWaitText) << "it says what it waits for";
    EXPECT_FALSE(ProgressHUD::current()->isBlockingTouches());
    EXPECT_TRUE(fakes.share->calls.isEmpty());
    // The share must wait exactly kRankWaitMs: nothing 1 ms before, a share at that moment.
    time.advance(ShareViewController::kRankWaitMs - 1);
    EXPECT_TRUE(fakes.share->calls.isEmpty());
    time.advance(1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return fakes.share->calls.size() == 1; }))
        << "the host is still silent: the card goes as it is";
    EXPECT_EQ(fakes.share->calls, QStringList({"share friend"}));
    EXPECT_EQ(text(card, "sharePercent"), "-");
    time.advance(ProgressHUD::kFadeMs);
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return ProgressHUD::current() == nullptr; }));

    // Pressed again, then left: the press is dropped, the figure arriving later shares nothing.
    touch(card, "pengyouD_img");
    ASSERT_NE(ProgressHUD::current(), nullptr);
    touchBack();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->navigationController()->topViewController() == page; }));
    // The reply arrives after the page was left; advancing past the wait shows no second share
    // follows.
    QJsonArray users{QJsonObject{{"UserId", 10001}, {"TodaySteps", 100}}};
    ASSERT_TRUE(answer(SimReply::json(QJsonObject{{"RetCode", 0}, {"data", users}})));
    time.advance(ShareViewController::kRankWaitMs);
    TestEnvironment::processEvents();
    EXPECT_EQ(fakes.share->calls, QStringList({"share friend"}));
    time.advance(ProgressHUD::kFadeMs);
    EXPECT_TRUE(TestEnvironment::waitUntil([] {
        return ProgressHUD::current() == nullptr || !ProgressHUD::current()->isVisible();
    }));
}

// A fetch that ends without a figure for today leaves the dash on the card,
// and the targets take the card as it is, whether pressed before or after.
TEST_F(ShareCard, AFetchThatEndsWithoutAFigureSharesAndSavesTheCardWithItsDash)
{
    struct Case
    {
        const char *name;
        SimReply reply;
    };
    // A 500 status stands for a failed request, unlike the refused RetCode 1 and the reply that
    // does not rank user 10001.
    SimReply broken;
    broken.status = 500;
    const QJsonArray others{QJsonObject{{"UserId", 20001}, {"TodaySteps", 100}}};
    const Case cases[] = {
        {"refused", SimReply::json(QJsonObject{{"RetCode", 1}})},
        {"failed", broken},
        {"own user not ranked", SimReply::json(QJsonObject{{"RetCode", 0}, {"data", others}})},
    };
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The records are cleared each round so counts of 1 refer only to this case.
        fakes.share->calls.clear();
        fakes.album->saved.clear();
        SimReply::Responder answer;
        // A new delayed reply is preloaded for each case, since each opening of the card fetches
        // again.
        host.preload("register.do", "apprank", SimReply::later([&](SimReply::Responder r) { answer = std::move(r); }));
        ShareViewController *card = openCard();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
        // The press comes before the answer, so it waits, and it must still go out once the fetch
        // ends without a figure.
        press(card, "wexinD_img");
        ASSERT_TRUE(answer(c.reply));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return fakes.share->calls.size() == 1; }));
        EXPECT_EQ(fakes.share->calls, QStringList({"share friend"}));
        EXPECT_EQ(text(card, "sharePercent"), "-");
        time.advance(ProgressHUD::kFadeMs);
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return ProgressHUD::current() == nullptr; }));

        press(card, "photoAlbumD_img");
        EXPECT_EQ(fakes.album->saved.size(), 1) << "once ended, a press goes at once";
        EXPECT_TRUE(alerts().contains("保存图片结果提示/保存图片成功"));
        for (AlertView *alert : window->findChildren<AlertView *>())
            delete alert;
        page->navigationController()->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
        // The refresh interval passes so the next opening fetches again instead of reusing this
        // answer.
        time.advance(TodayRankFetch::kRefreshIntervalS * 1000);
    }
}

TEST_F(ShareCard, AnAlbumCardThatCannotBeWrittenEndsWithTheFailureAlert)
{
    snapshot(3, 7);
    show();
    ShareViewController *card = openCard();
    // A folder where the card's file would go: the write fails.
    ASSERT_TRUE(QDir(Sandbox::documents()).mkdir(ShareViewController::albumFileName(time.now())));
    press(card, "photoAlbumD_img");
    EXPECT_TRUE(fakes.album->saved.isEmpty());
    EXPECT_EQ(alerts(), QStringList({"保存图片结果提示/保存图片失败"}));
}

TEST_F(ShareCard, TheCardScrollsWithinThePageToItsLastLine)
{
    snapshot(3, 7);
    show();
    ShareViewController *card = openCard();
    auto *scroll = card->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->geometry(), card->rect()) << "the scroll area is the page's size";
    const int content = scroll->widget()->height();
    // The maximum scroll equals the content's overflow past the viewport, or 0 when everything
    // fits, so scrolling to the end shows the last line.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, content - scroll->viewport()->height()))
        << "scrolled to the end, the targets' bar is in view";
    if (scroll->verticalScrollBar()->isVisible()) {
        const QRect bar(scroll->verticalScrollBar()->mapTo(card, QPoint()), scroll->verticalScrollBar()->size());
        EXPECT_TRUE(card->rect().contains(bar)) << "the scroll bar lies on the page";
    }
}

// The card names the day it was opened on from a moment inside that day.
class ShareCardAfterMidnight : public ShareCard
{
public:
    // The start lies 30 seconds into a day whose previous day was short by the daylight-saving
    // change, so treating a day as 24 hours would name the wrong date.
    ShareCardAfterMidnight()
        : ShareCard(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 30), QTimeZone("Europe/Berlin")))
    {
    }
};

TEST_F(ShareCardAfterMidnight, NamesTheShownDayAcrossADaylightSavingChange)
{
    // Walk 1 gives the day before 2000 steps, and walk 0 gives the shown day 50 steps, so each day
    // has data of its own.
    bind();
    // 31 March 2024 has 23 hours in Berlin.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(
        {walk(1, QTime(9, 0), 30, 2000), walk(0, QTime(0, 0), 1, 50)}));
    show();
    EXPECT_EQ(text(openCard(), "shareNameDate"), QStringLiteral("小鹿 @ 4月1日"));
    page->navigationController()->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    // Swiping one page back shows the previous day; the card must name that day and its 2000
    // steps.
    swipe(1);
    ShareViewController *card = openCard();
    EXPECT_EQ(text(card, "shareNameDate"), QStringLiteral("小鹿 @ 3月31日"));
    EXPECT_EQ(text(card, "shareSteps"), "2000");
}

TEST_F(ShareCard, EachShareEndsWithTheSharingClientsStatusTip)
{
    snapshot(3, 7);
    show();
    ShareViewController *card = openCard();
    QStringList tips;
    // Tips are collected in order: the first tap hands the card over, and then handsOver false
    // makes the second fail.
    fakes.share->setStatusTipShower([&tips](const QString &tip) { tips << tip; });
    tap(card, "wexinD_img");
    fakes.share->handsOver = false;
    tap(card, "pengyouD_img");
    EXPECT_EQ(tips, QStringList({QStringLiteral("分享成功"), QStringLiteral("分享失败")}));
}

TEST_F(ShareCard, ChatTargetsHandOverTheCardWrittenToCapturePng)
{
    snapshot(3, 7);
    show();
    ShareViewController *card = openCard();
    // Both chat targets must use this one path; the album keeps its own capture_ files.
    const QString capture = Sandbox::documents() + "/capture.png";
    tap(card, "pengyouD_img");
    tap(card, "wexinD_img");
    EXPECT_EQ(fakes.share->calls, QStringList({"share timeline", "share friend"}));
    ASSERT_EQ(fakes.share->shared.size(), 2);
    EXPECT_EQ(fakes.share->shared[0].text, QStringLiteral("朋友圈分享"));
    EXPECT_EQ(fakes.share->shared[1].text, QStringLiteral("好友分享"));
    for (const ShareContent &content : fakes.share->shared) {
        EXPECT_EQ(content.imagePath, capture);
        EXPECT_EQ(content.defaultText, QStringLiteral("测试一下"));
        EXPECT_EQ(content.title, QStringLiteral("迅鹿运动"));
        EXPECT_EQ(content.description, QStringLiteral("这是一条测试信息"));
        EXPECT_EQ(content.url, ServiceRequest::webHost());
    }
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first bytes must be the PNG signature, so the file holds PNG data and not just a .png
    // name.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    const QImage shared = fakes.share->sharedImages.first();
    // The shared image has the card image's size and is taller than the target bar, so more than
    // the bar was captured.
    EXPECT_EQ(shared.size(), card->cardImage().size());
    EXPECT_GT(shared.height(), ShareViewController::kTargetBarHeight);
}

TEST_F(ShareCard, AlbumSavesKeepOneFilePerSecondAndTellTheResult)
{
    snapshot(3, 7);
    show();
    ShareViewController *card = openCard();
    const QDir documents(Sandbox::documents());
    tap(card, "photoAlbumD_img");
    tap(card, "photoAlbumD_img");
    time.advance(1000);
    fakes.album->succeeds = false;
    tap(card, "photoAlbumD_img");
    // Names end in the clock's second. openCard moved the clock to 12:00:01, so both taps write
    // capture_3_10_12_0_1.png, one file. After another 1000 ms the failing save still writes _2,
    // but the album reports failure.
    EXPECT_EQ(documents.entryList({"capture_*.png"}), QStringList({"capture_3_10_12_0_1.png", "capture_3_10_12_0_2.png"}));
    EXPECT_EQ(fakes.album->saved.size(), 3);
    EXPECT_EQ(fakes.album->saved.first().size(), card->cardImage().size());
    EXPECT_EQ(alerts(), QStringList({"保存图片结果提示/保存图片成功", "保存图片结果提示/保存图片成功",
                                     "保存图片结果提示/保存图片失败"}));
}
