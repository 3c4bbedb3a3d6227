/*
 * Drives the social circle page end to end against a simulated service host, and checks the
 * moments.do requests it sends, the rows it shows, what the moment cache holds and how its cells
 * answer taps, drags and holds. Each test gets one window and one page from the fixture, with the
 * clock fixed and the own user id stored. Helpers seed moments on the host, show the page in a
 * navigation controller, and run pull-down or pull-up through the refresh header and footer, each
 * waiting for the feed signal that ends that step. Results are then read back from the feed's data
 * sources, a fresh MomentCache, the host's request log and the widgets on screen. Host state,
 * preloads and spoiled answers must be set before the showPage or pull that should see them,
 * because each helper waits only for the next signal.
 */
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "account/pages/EditMyInfoController.h"
#include "account/pages/NameSettingViewController.h"
#include "circle/CircleFeed.h"
#include "circle/pages/MyHomePageController.h"
#include "circle/MomentCache.h"
#include "circle/MomentRecord.h"
#include "circle/pages/BrowserViewController.h"
#include "circle/pages/CircleHeaderCell.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/PinnedCell.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/SocialCircleController.h"
#include "circle/pages/WFHudView.h"
#include "circle/pages/WFTextView.h"
#include "circle/pages/YMShowImageView.h"
#include "platform/core/ManualTime.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLImageView.h"
#include "service/SessionRequests.h"
#include "shell/PageRouteTable.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "store/WatchDataManager.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToastsOnScreen.h"
#include "tests/support/FingerDrag.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/ListEnds.h"
#include "tests/support/LostAnswer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// The own user id, stored in defaults by SetUp. Moments posted with it count as the user's own,
// and requests carry it as qzUserId, which the tests read back as "10001".
constexpr qint64 kOwnId = 10001;
// Default poster for postMoments, so seeded moments belong to someone else unless a test passes
// kOwnId.
constexpr qint64 kOtherId = 20002;
// Fixed "now" handed to Clock in SetUp. Every seeded time counts back from it, which lets queries
// such as searchtime be compared to exact values.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1781000000000);
const qint64 kNowMs = kNow.toMSecsSinceEpoch();

// Fixture shared by every test below. It pairs the simulated host reached through `host` with one
// window and one circle page, plus helpers that seed, show, pull and read back.
class SocialCircleControllerPage : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Fixed after the base setup so that everything the test drives reads kNow. TearDown
        // resets it so later tests do not inherit a frozen clock.
        Clock::setFixed(kNow);
        // Stores the own id under the user-id key (value first, key second), which the page reads
        // to decide ownership and the qzUserId it sends.
        defaults().setInteger(kOwnId, PreferenceKeys::UserId);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the clock first, then the base teardown.
        Clock::reset();
        ServiceHostTest::TearDown();
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // The host's live moment store. Tests edit its likers, pinned items, unread counts and admins
    // directly, and the next request answered by the host sees the edit.
    SimMoments &moments() { return host.state().moments; }

    // `count` moments on the host, one a minute back from `newest` minutes ago.
    void postMoments(int count, int newest = 1, qint64 poster = kOtherId)
    {
        // Worked example: postMoments(2, 10) adds "第10条" created 10 minutes before kNow, then
        // "第11条" at 11 minutes. A negative newest, as in postMoments(40, -40), places moments
        // after kNow.
        for (int i = 0; i < count; ++i) {
            SimMoments::Moment moment;
            moment.userId = poster;
            moment.nickname = QStringLiteral("用户%1").arg(poster);
            moment.text = QStringLiteral("第%1条").arg(newest + i);
            // Each step is 60000 ms, so moment i sits (newest + i) whole minutes before kNowMs.
            moment.createTime = kNowMs - (newest + i) * 60000;
            moments().add(moment);
        }
    }

    // Shows the page and waits for its first refresh and counts refresh.
    void showPage()
    {
        // The spy is made before the root is set, so a counts refresh that finishes during
        // showUntilAppeared is still counted.
        QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
        window->setRootViewController(new NavigationController(page));
        ASSERT_TRUE(showUntilAppeared(window));
        // Waits for at least one counts refresh, which ends the page's first load. Host state
        // meant for that load must already be in place.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() >= 1; }));
    }

    // Runs a pull-down and waits for its counts refresh.
    void pullDown()
    {
        // Spy first, then the pull, so that a quick answer cannot emit the signal before anything
        // is listening.
        QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
        page->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() >= 1; }));
    }

    void pullUp()
    {
        // A pull-up ends with moreEnded rather than countsRefreshed, so that is the signal awaited
        // here.
        QSignalSpy ended(page->feed(), &CircleFeed::moreEnded);
        page->refreshFooter()->beginRefreshing();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() >= 1; }));
    }

    // The moment as the cache holds it (empty when it holds none).
    static WFMessageBody cached(qint64 momentId)
    {
        // Reads through a fresh MomentCache each time, so it shows what is stored rather than what
        // the page holds in memory. The first body with a matching id wins.
        for (const WFMessageBody &moment : MomentCache().cachedMessageBodies())
            if (moment.posterMomentId == momentId)
                return moment;
        // A default-constructed body stands for "not cached". Callers comparing isFavour or
        // favorCount then see its default fields.
        return WFMessageBody();
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        // Keeps the order of the feed's tableDataSource, which the tests compare against the
        // expected top-to-bottom order on screen.
        for (const YMTextData &row : page->feed()->tableDataSource())
            texts << row.messageBody.posterContent;
        return texts;
    }

    QUrlQuery lastQuery(const char *method) const
    {
        // Only requests to moments.do with this method are read, and only the last one. Earlier
        // calls of the same method are ignored.
        const QList<SimRequest> sent = host.requestsTo("moments.do", method);
        // Falls back to an empty query when nothing was sent, so queryItemValue gives an empty
        // string instead of the helper failing.
        return sent.isEmpty() ? QUrlQuery() : QUrlQuery(QString::fromUtf8(sent.last().rawQuery));
    }

    SocialCircleCell *momentCell(int row)
    {
        const IndexPath path{SocialCircleController::MomentSection, row};
        // Scrolls the row to the top and lets events run before asking for its cell, so the lookup
        // sees the row laid out.
        page->myTableView()->scrollToRow(path, TableView::ScrollPositionTop);
        TestEnvironment::processEvents();
        // Null when no cell is there or it is not a SocialCircleCell. Callers assert on that
        // before using it.
        return qobject_cast<SocialCircleCell *>(page->myTableView()->cellForRow(path));
    }

    ViewController *topPage() const
    {
        // In the tab-bar tests the root is a TabBarController. The cast then fails and topPage
        // returns null.
        auto *nav = qobject_cast<NavigationController *>(window->rootViewController());
        return nav ? nav->topViewController() : nullptr;
    }

    // Both are made when the fixture is constructed. showPage hands `page` to a new
    // NavigationController, and one test replaces `page` with a second controller.
    AppWindow *window = new AppWindow;
    SocialCircleController *page = new SocialCircleController;
};

TEST_F(SocialCircleControllerPage, TheCacheShowsBeforeAnyRequestThenNewerMomentsArriveThroughIt)
{
    postMoments(2, 10);
    MomentCache cache;
    QList<WFMessageBody> cached;
    for (int i = 0; i < 2; ++i) {
        WFMessageBody body;
        body.posterMomentId = 900 + i;
        body.posterContent = QStringLiteral("缓存%1").arg(i);
        // The cached bodies are 60 and 61 minutes old, older than the host's moments at 10 and 11
        // minutes, so the cached first time marks where the incremental request starts.
        body.posterTime = kNowMs - (60 + i) * 60000;
        cached << body;
    }
    cache.storeFeedReply(cached);
    // Worked number: first is kNowMs - 60 * 60000, which the request must echo back as searchtime.
    const qint64 first = cached.first().posterTime;

    // The tab's page is made at start-up and loads when first shown: until
    // then a refreshCircle (a moment published from Home) asks for nothing.
    NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo("moments.do").isEmpty());

    // Loading the view alone fills the rows from the cache and still sends no request.
    page->loadViewIfNeeded();
    EXPECT_EQ(shownTexts(), QStringList({"缓存0", "缓存1"}));
    EXPECT_TRUE(host.requestsTo("moments.do").isEmpty());

    showPage();
    // Newer than the first cached moment, up to 1000.
    const QUrlQuery query = lastQuery("getmoments");
    // Direction "2" with the newest cached time asks for moments newer than it, capped by
    // downloadlimit 1000, while a first load uses direction "1".
    EXPECT_EQ(query.queryItemValue("searchtime").toLongLong(), first);
    EXPECT_EQ(query.queryItemValue("direction"), "2");
    EXPECT_EQ(query.queryItemValue("downloadlimit"), "1000");
    EXPECT_EQ(query.queryItemValue("qzUserId"), "10001");
    EXPECT_EQ(host.requestsTo("moments.do", "gettopshow").size(), 1);
    // The host does not know the cached ones: its counts refresh marks them deleted.
    EXPECT_EQ(shownTexts(), QStringList({"第10条", "第11条"}));
    EXPECT_EQ(page->myTableView()->numberOfRows(SocialCircleController::MomentSection), 2);
}

TEST_F(SocialCircleControllerPage, AfterALoginTheCachedRowsStayOnScreenUntilAReplyReplacesThem)
{
    // Logout kept the moments cache but removed firstMomentTime.
    MomentCache cache;
    WFMessageBody body;
    body.posterMomentId = 900;
    body.posterContent = QStringLiteral("缓存");
    body.posterTime = kNowMs - 3600000;
    // A cache left behind with no first-moment time is the state a logout leaves, as the comment
    // above describes.
    cache.storeFeedReply({body});
    defaults().removeObjectForKey(PreferenceKeys::FirstMomentTime);
    // Shortened timeouts let the hanging getmoments fail within the test instead of blocking it.
    shortenTimeouts(300);
    // A hanging reply keeps the first getmoments open until it times out, which is what eventually
    // emits refreshEnded.
    host.preload("moments.do", "getmoments", SimReply::hanging());
    QSignalSpy ended(page->feed(), &CircleFeed::refreshEnded);
    window->setRootViewController(new NavigationController(page));
    ASSERT_TRUE(showUntilAppeared(window));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("moments.do", "getmoments").isEmpty(); }));
    // Without FirstMomentTime the page asks with direction "1", a full load, even though the cache
    // holds rows.
    EXPECT_EQ(lastQuery("getmoments").queryItemValue("direction"), "1");
    EXPECT_EQ(shownTexts(), QStringList({"缓存"}));
    // The cached row has a live cell, not just data, while the request is outstanding.
    EXPECT_NE(page->myTableView()->cellForRow({SocialCircleController::MomentSection, 0}), nullptr);

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(shownTexts(), QStringList({"缓存"})) << "a failed refresh leaves them";
    EXPECT_NE(page->myTableView()->cellForRow({SocialCircleController::MomentSection, 0}), nullptr);

    // The next reply replaces them.
    host.clearPreloads();
    postMoments(1);
    pullDown();
    EXPECT_EQ(shownTexts(), QStringList({"第1条"}));
}

TEST_F(SocialCircleControllerPage, AFirstStartAsksForTheNewest30AndACachesTheNewest30OfALongerReply)
{
    postMoments(35);
    showPage();
    QUrlQuery query = lastQuery("getmoments");
    // With nothing cached, searchtime is the fixed now, direction "1" and the limit 30.
    EXPECT_EQ(query.queryItemValue("searchtime").toLongLong(), kNowMs);
    EXPECT_EQ(query.queryItemValue("direction"), "1");
    EXPECT_EQ(query.queryItemValue("downloadlimit"), "30");
    EXPECT_EQ(shownTexts().size(), 30);
    // Worked number: postMoments(35) puts its newest moment at kNowMs - 60000, and that is the
    // time stored as FirstMomentTime.
    EXPECT_EQ(defaults().integerForKey(PreferenceKeys::FirstMomentTime), kNowMs - 60000);
    // The own user's log must record the request link, the count shown (30 rather than the 35 on
    // the host) and the first moment's name and content.
    const QString log = QString::fromUtf8(WBLogSingleton::sharedSingleTon().readLog(kOwnId));
    EXPECT_TRUE(log.contains(" 下载圈子链接 http://")) << log.toStdString();
    EXPECT_TRUE(log.contains(" 下载圈子个数 30 \n"));
    EXPECT_TRUE(log.contains("圈子第一条数据name用户20002Content第1条"));

    // Forty newer moments: all are cached, the newest 30 stay and show.
    postMoments(40, -40);
    pullDown();
    EXPECT_EQ(lastQuery("getmoments").queryItemValue("direction"), "2");
    ASSERT_EQ(shownTexts().size(), 30);
    EXPECT_EQ(shownTexts().first(), "第-40条");
    EXPECT_EQ(shownTexts().last(), "第-11条");
}

TEST_F(SocialCircleControllerPage, PullUpAppendsOlderMomentsAndAnEmptyFeedAsksFromZero)
{
    showPage();
    EXPECT_TRUE(shownTexts().isEmpty());
    // With no rows, pull-up has no oldest time to start from and asks with searchtime "0",
    // direction "1".
    pullUp();
    EXPECT_EQ(lastQuery("getmoments").queryItemValue("searchtime"), "0");
    EXPECT_EQ(lastQuery("getmoments").queryItemValue("direction"), "1");

    // Forty-five moments, one to 45 minutes old. Pull-down shows the newest 30, and the 30th of
    // them was created at kNowMs - 30 * 60000.
    postMoments(45);
    pullDown();
    ASSERT_EQ(shownTexts().size(), 30);
    pullUp();
    // Pull-up starts from the oldest shown time and appends the 15 older moments, giving 45 rows.
    EXPECT_EQ(lastQuery("getmoments").queryItemValue("searchtime").toLongLong(), kNowMs - 30 * 60000);
    EXPECT_EQ(shownTexts().size(), 45);
    EXPECT_EQ(page->myTableView()->numberOfRows(SocialCircleController::MomentSection), 45);
    // The footer must stop refreshing once the page has been appended.
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());
    // A refresh drops the appended pages: the rows come from the cache again.
    pullDown();
    EXPECT_EQ(shownTexts().size(), 30);
}

TEST_F(SocialCircleControllerPage, RowHeightsComeFromTheMeasuredRowsElse380)
{
    postMoments(1);
    showPage();
    TableView *table = page->myTableView();
    const YMTextData &row = page->feed()->tableDataSource().at(0);
    // A measured row's height is its text height plus its picture height plus 140.
    EXPECT_EQ(page->heightForRow(table, {SocialCircleController::MomentSection, 0}),
              row.shuoshuoHeight + row.showImageHeight + 140);
    // Row 1 has no data behind it (only one moment), so the fallback of 380 applies.
    EXPECT_EQ(page->heightForRow(table, {SocialCircleController::MomentSection, 1}), 380);
    // The header row is a fixed 210 high. The header-section header has no gap, and the moment
    // section has a 10-point gap above it.
    EXPECT_EQ(page->heightForRow(table, {SocialCircleController::HeaderSection, 0}), 210);
    EXPECT_EQ(page->heightForHeader(table, SocialCircleController::HeaderSection), 0);
    EXPECT_EQ(page->heightForHeader(table, SocialCircleController::MomentSection), 10);
    // The publish button is 50 by 50, placed with offsets counted from 375 and 667.
    EXPECT_EQ(page->publishButton()->geometry(), QRect(375 - 80, 667 - 170, 50, 50));
}

TEST_F(SocialCircleControllerPage, PinnedItemsOpenWebPagesShowAToastOrDoNothing)
{
    // Four pinned items: an http link whose title holds markup, an empty link with a different
    // third value, an http link whose third value is 3, and a javascript: link. Each exercises a
    // different branch of the selection below.
    moments().pinned = {{QStringLiteral("<b>春季</b>健步走"), QStringLiteral("http://127.0.0.1:9/walk"), 1},
                        {QStringLiteral("积分商城"), QString(), 2},
                        {QStringLiteral("公告"), QStringLiteral("http://127.0.0.1:9/notice"), 3},
                        {QStringLiteral("脚本"), QStringLiteral("javascript:alert(1)"), 1}};
    showPage();
    // Pinned items arrive with their own request, so the test waits for all four rather than
    // relying on the counts refresh.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->feed()->pinnedDataArr().size() == 4; }));
    TableView *table = page->myTableView();
    ASSERT_EQ(table->numberOfRows(SocialCircleController::PinnedSection), 4);
    auto *cell = qobject_cast<PinnedCell *>(table->cellForRow({SocialCircleController::PinnedSection, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contentLabel()->text(), "<b>春季</b>健步走");
    // PlainText makes the markup show literally rather than being rendered.
    EXPECT_EQ(cell->contentLabel()->textFormat(), Qt::PlainText);

    // Selecting the item whose third value is 3, and the javascript: item, pushes no page.
    for (int row : {2, 3}) {
        page->didSelectRow(table, {SocialCircleController::PinnedSection, row});
        EXPECT_EQ(topPage(), page) << row;
    }
    // Neither of those selections leaves a toast.
    EXPECT_TRUE(ToastsOnScreen::texts(window).isEmpty());

    // The item with the empty link and third value 2 shows a toast and pushes nothing.
    page->didSelectRow(table, {SocialCircleController::PinnedSection, 1});
    EXPECT_EQ(ToastsOnScreen::texts(window), QStringList{"该功能正在开发中"});
    EXPECT_EQ(topPage(), page);

    // Only the first item opens a browser, titled with the raw title and pointed at its http link.
    page->didSelectRow(table, {SocialCircleController::PinnedSection, 0});
    auto *browser = qobject_cast<BrowserViewController *>(topPage());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->title(), "<b>春季</b>健步走");
    // The service's title shows as it stands, tags included.
    QLabel *title = nullptr;
    // Finds the visible label carrying the browser's title. The last match wins, and it must also
    // render as plain text.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->text() == browser->title() && label->isVisible())
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(browser->urlString(), "http://127.0.0.1:9/walk");
}

TEST_F(SocialCircleControllerPage, LikingTwiceQuicklySendsLikeThenUnlikeAndMovesTheShownCount)
{
    postMoments(1);
    // Two other users already like the moment, so the label starts at "2".
    moments().moments[0].likers = {30001, 30002};
    showPage();
    SocialCircleCell *cell = momentCell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->zanLabel()->text(), "2");

    // Each press updates the label and icon at once, before any answer: 2 becomes 3 with the liked
    // icon, then goes back to 2 with the unliked one.
    QTest::mouseClick(cell->zanBtn(), Qt::LeftButton);
    EXPECT_EQ(cell->zanLabel()->text(), "3");
    EXPECT_EQ(cell->zanBtn()->backgroundImage(), "zanT_icon");
    QTest::mouseClick(cell->zanBtn(), Qt::LeftButton);
    EXPECT_EQ(cell->zanLabel()->text(), "2");
    EXPECT_EQ(cell->zanBtn()->backgroundImage(), "zanD_icon");

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "unlikemoment").size() == 1; }));
    QStringList likeCalls;
    // Every logged request whose method contains "like" is collected in order. Both likemoment and
    // unlikemoment match, so the order of the two sends is checked.
    for (const SimRequest &request : host.requests())
        if (request.methodValue().contains("like"))
            likeCalls << request.methodValue();
    EXPECT_EQ(likeCalls, QStringList({"likemoment", "unlikemoment"}));
    // The data ends unliked with 2, matching the label after the second press.
    EXPECT_FALSE(page->feed()->contentDataSource().first().isFavour);
    EXPECT_EQ(page->feed()->contentDataSource().first().favorCount, 2);
}

// A like or unlike the host took but whose answer was lost (the connection
// cut after the write, or a gateway's 502): the row goes back at once, is
// not shown as done while the host's word is not read (a read refused here),
// then shows what the host holds from the next refresh on, cache included,
// and the next press asks for the other state.
TEST_F(SocialCircleControllerPage, ALikeWhoseAnswerIsLostShowsWhatTheHostHoldsOnceRead)
{
    // One case per seeded moment: whether the own user liked it beforehand, and the way its answer
    // gets lost.
    struct Case
    {
        bool likedBefore;
        LostAnswer lost;
    };
    QList<Case> cases;
    // The loop below reads the first four cases, one for each of the four seeded moments.
    for (bool likedBefore : {true, false})
        for (const LostAnswer &lost : LostAnswer::all())
            cases.append({likedBefore, lost});
    postMoments(4);
    for (int row = 0; row < 4; ++row)
        moments().moments[row].likers = cases[row].likedBefore ? QSet<qint64>{kOwnId} : QSet<qint64>{};
    showPage();
    const auto shown = [this](int row) { return page->feed()->contentDataSource().at(row); };
    // Running count of getmomentdetail reads, so each case waits for a read newer than those
    // already seen.
    qsizetype reads = 0;
    for (int row = 0; row < 4; ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(std::string(c.likedBefore ? "unlike, " : "like, ") + c.lost.label);
        const char *method = c.likedBefore ? "unlikemoment" : "likemoment";
        const char *other = c.likedBefore ? "likemoment" : "unlikemoment";
        const qint64 momentId = shown(row).posterMomentId;
        ASSERT_EQ(shown(row).isFavour, c.likedBefore);
        // Spoils the answer to this case's request, and preloads getmomentdetail with a RetCode 1
        // reply that refuses the read-back, so the press cannot settle from either answer.
        c.lost.applyTo(host, {method});
        host.preload("moments.do", "getmomentdetail", SimReply::json({{"RetCode", 1}}));

        SocialCircleCell *cell = momentCell(row);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell->zanBtn(), Qt::LeftButton);
        // Worked numbers: a liked moment with count 1 shows "0" right after the press, and an
        // unliked one with count 0 shows "1".
        EXPECT_EQ(cell->zanLabel()->text(), c.likedBefore ? "0" : "1") << "the press shows at once";
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", method).size() == 1; }));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] {
            return host.requestsTo("moments.do", "getmomentdetail").size() > reads;
        })) << "the host's word is read";
        reads = host.requestsTo("moments.do", "getmomentdetail").size();
        // After the refused read the row goes back to its prior state, liked with 1 or unliked
        // with 0, even though the host applied the change.
        EXPECT_EQ(shown(row).isFavour, c.likedBefore) << "a like not known to be done is not shown as done";
        EXPECT_EQ(shown(row).favorCount, c.likedBefore ? 1 : 0);
        EXPECT_EQ(moments().moments[row].likers.contains(kOwnId), !c.likedBefore) << "the host took it";

        // The next refresh reads the like again, and from then on the row
        // and the cache hold what the host holds.
        host.clearPreloads();
        // Clears the preload and returns the method to a normal answer, so the next pull-down can
        // read the host's state.
        host.setAfterHandling(method, ServiceHostSim::AfterHandling::Answer);
        pullDown();
        // The refresh must flip the row to the host's state, which is the opposite of likedBefore.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shown(row).isFavour != c.likedBefore; }));
        // Checked twice, after the refresh above and after one more pull, to show the row and the
        // cache keep the host's state across refreshes.
        for (int pull = 0; pull < 2; ++pull) {
            cell = momentCell(row);
            EXPECT_EQ(cell->zanBtn()->backgroundImage(), c.likedBefore ? "zanD_icon" : "zanT_icon");
            EXPECT_EQ(cell->zanLabel()->text(), c.likedBefore ? "0" : "1");
            EXPECT_EQ(cached(momentId).isFavour, !c.likedBefore);
            EXPECT_EQ(cached(momentId).favorCount, c.likedBefore ? 0 : 1);
            if (pull == 0)
                pullDown();
        }

        // Pressing again moves toward the other state. A previously liked row now at "0" goes to
        // "1", and a previously unliked one at "1" goes to "0".
        QTest::mouseClick(cell->zanBtn(), Qt::LeftButton);
        EXPECT_EQ(cell->zanLabel()->text(), c.likedBefore ? "1" : "0") << "never below 0 nor above the host's";
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", other).size() == 1; }))
            << "the next press asks for the other state";
        // The lost request is never resent: its method still has exactly one call.
        EXPECT_EQ(host.requestsTo("moments.do", method).size(), 1);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return cached(momentId).isFavour == c.likedBefore; }));
        EXPECT_EQ(moments().moments[row].likers.contains(kOwnId), c.likedBefore);
        // Clears the log and the read count so the next case's counts start from zero.
        host.clearRequests();
        reads = 0;
    }
}

// A like refused (or answered 502) is read back from the host; the user likes
// again and that is answered before the read's answer comes, which holds the
// state from before the second press. The late read is dropped: the row and
// the cache end as the host holds them, and the next press unlikes.
TEST_F(SocialCircleControllerPage, AReadBackThatLandsAfterANewerPressIsDropped)
{
    struct Case
    {
        const char *label;
        std::function<void(ServiceHostSim &)> spoil;
    };
    // Two ways to make the first like fail: a RetCode 1 reply, or a 502 after the host has handled
    // it.
    const QList<Case> cases = {
        {"refused", [](ServiceHostSim &h) { h.preload("moments.do", "likemoment", SimReply::json({{"RetCode", 1}})); }},
        {"502", [](ServiceHostSim &h) { h.setAfterHandling("likemoment", ServiceHostSim::AfterHandling::BadGateway); }},
    };
    postMoments(int(cases.size()));
    showPage();
    const auto shown = [this](int row) { return page->feed()->contentDataSource().at(row); };
    for (int row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(cases[row].label);
        const qint64 momentId = shown(row).posterMomentId;
        cases[row].spoil(host);
        // Holds the read-back's answers so that it lands only after the second press has been
        // answered.
        host.holdAnswers("getmomentdetail");
        SocialCircleCell *cell = momentCell(row);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell->zanBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.heldAnswerCount("getmomentdetail") == 1; }))
            << "the host's word is read, and its answer is slow";
        // While the read is outstanding the row is not shown liked.
        EXPECT_FALSE(shown(row).isFavour) << "a like not known to be done is not shown as done";

        host.clearPreloads();
        // Restores a normal likemoment answer so the second press succeeds and is written to the
        // cache.
        host.setAfterHandling("likemoment", ServiceHostSim::AfterHandling::Answer);
        QTest::mouseClick(momentCell(row)->zanBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return cached(momentId).isFavour; })) << "the press is answered";
        // Releases the held read, whose answer carries the state from before the second press. A
        // pending count of zero means it has been handled.
        host.releaseAnswers("getmomentdetail");
        ASSERT_TRUE(TestEnvironment::waitUntil([] { return SessionRequests::shared().pendingCount() == 0; }))
            << "the late read has landed";

        // The late read must not undo the second press: the row, label, cache and host all stay
        // liked with 1.
        EXPECT_TRUE(shown(row).isFavour);
        EXPECT_EQ(shown(row).favorCount, 1);
        EXPECT_EQ(momentCell(row)->zanLabel()->text(), "1");
        EXPECT_EQ(cached(momentId).favorCount, 1);
        EXPECT_TRUE(moments().moments[row].likers.contains(kOwnId));
        pullDown();
        EXPECT_TRUE(shown(row).isFavour) << "the refresh shows it liked too";
        EXPECT_EQ(shown(row).favorCount, 1);

        // The next press must unlike, which shows the page's notion of the state is the liked one.
        QTest::mouseClick(momentCell(row)->zanBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "unlikemoment").size() == 1; }))
            << "the next press unlikes";
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !cached(momentId).isFavour; }));
        EXPECT_EQ(momentCell(row)->zanLabel()->text(), "0");
        EXPECT_TRUE(moments().moments[row].likers.isEmpty());
        host.clearRequests();
    }
}

// A like left unsettled (its answer lost, the host refusing to read the
// moment back) on an own moment the user then deletes: the moment is gone,
// and its like is not read again after the following refreshes.
TEST_F(SocialCircleControllerPage, ALikeOnAMomentSinceDeletedIsNotReadAgain)
{
    // An own moment, so its delete button is available later.
    postMoments(1, 1, kOwnId);
    showPage();
    // A 502 after handling plus a refused read leaves the like unsettled.
    host.setAfterHandling("likemoment", ServiceHostSim::AfterHandling::BadGateway);
    host.preload("moments.do", "getmomentdetail", SimReply::json({{"RetCode", 1}}));
    QTest::mouseClick(momentCell(0)->zanBtn(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "getmomentdetail").size() == 1; }));
    pullDown();
    // While unsettled, each refresh triggers one more read, bringing the count to 2.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "getmomentdetail").size() == 2; }))
        << "read again after a refresh while unsettled";

    QTest::mouseClick(momentCell(0)->deleteBtn(), Qt::LeftButton);
    // Button index 1 of the delete alert confirms.
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shownTexts().isEmpty(); }));
    // Two more refreshes after the delete. The read count must stay at 2, so the deleted moment's
    // like is no longer read.
    for (int pull = 0; pull < 2; ++pull)
        pullDown();
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return SessionRequests::shared().pendingCount() == 0; }));
    EXPECT_EQ(host.requestsTo("moments.do", "getmomentdetail").size(), 2);
}

TEST_F(SocialCircleControllerPage, AfterLogoutTheNextUserOnTheSameDataFolderSeesTheirOwnLikes)
{
    constexpr qint64 kNextUser = 30003;
    postMoments(2);
    moments().moments[1].likers = {kNextUser};
    showPage();
    SocialCircleCell *cell = momentCell(0);
    // Likes moment 0, which nobody liked before. Moment 1 is liked only by the next user.
    FingerDrag::tap(cell->zanBtn(), cell->zanBtn()->rect().center());
    ASSERT_TRUE(TestEnvironment::waitUntil([] {
        // The first cached body is liked once the own like has been written to the cache.
        const QList<WFMessageBody> cached = MomentCache().cachedMessageBodies();
        return !cached.isEmpty() && cached.first().isFavour;
    })) << "the own like is cached";

    // Logout keeps the moments cache; another user logs in on the same folder.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    defaults().removePersistentDomain();
    for (const WFMessageBody &moment : MomentCache().cachedMessageBodies())
        EXPECT_FALSE(moment.isFavour) << "the user who left takes their likes along";
    // The next user logs in on the same data folder.
    defaults().setInteger(kNextUser, PreferenceKeys::UserId);
    // A new page is needed for the new user. Reassigning `page` makes every helper act on it.
    page = new SocialCircleController;
    showPage();

    const QList<WFMessageBody> shown = page->feed()->contentDataSource();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].isFavour);
    // Moment 1 shows as liked because the host lists this user among its likers, not because of
    // anything cached.
    EXPECT_TRUE(shown[1].isFavour) << "the host's word for this user";
    EXPECT_EQ(momentCell(0)->zanBtn()->backgroundImage(), "zanD_icon");
    EXPECT_EQ(momentCell(1)->zanBtn()->backgroundImage(), "zanT_icon");
    cell = momentCell(0);
    FingerDrag::tap(cell->zanBtn(), cell->zanBtn()->rect().center());
    // Two likemoment calls in all: the first user's, then this user's. The later one carries the
    // new user's id, and no unlike is sent.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "likemoment").size() == 2; }));
    EXPECT_TRUE(host.requestsTo("moments.do", "unlikemoment").isEmpty());
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(host.requestsTo("moments.do", "likemoment").last().rawQuery))
                  .queryItemValue("qzUserId"),
              QString::number(kNextUser));
}

TEST_F(SocialCircleControllerPage, TheCommentCountTheCommentPageReadIsShownOnReturn)
{
    postMoments(1);
    showPage();
    SocialCircleCell *cell = momentCell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->replyLabel()->text(), "0");

    // Someone comments after the feed's counts refresh.
    SimMoments::Comment comment;
    comment.fromUserId = kOtherId;
    comment.text = QStringLiteral("不错");
    comment.createTime = kNowMs;
    moments().addComment(moments().moments[0], comment);
    QTest::mouseClick(cell->replyBtn(), Qt::LeftButton);
    // Opening the comment page reads the moment and writes its comment count back into the feed
    // before the test pops.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->feed()->contentDataSource().first().commentCount == 1; }));
    auto *nav = qobject_cast<NavigationController *>(window->rootViewController());
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    cell = momentCell(0);
    ASSERT_NE(cell, nullptr);
    // The refreshed cell after returning shows the count the comment page read.
    EXPECT_EQ(cell->replyLabel()->text(), "1");
}

TEST_F(SocialCircleControllerPage, DeleteConfirmedDuringARebuildDeletesTheMomentPressedAndItStaysGone)
{
    // Two own moments, at 5 and 6 minutes old, so a later one-minute moment sorts above them.
    postMoments(2, 5, kOwnId);
    showPage();
    ASSERT_EQ(shownTexts(), QStringList({"第5条", "第6条"}));
    SocialCircleCell *cell = momentCell(1);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->deleteBtn()->isVisible());
    // The moment's id is captured at press time. It must be the one deleted even after the rows
    // shift.
    const qint64 pressed = page->feed()->contentDataSource().at(1).posterMomentId;
    QTest::mouseClick(cell->deleteBtn(), Qt::LeftButton);
    // QPointer reads null if the alert is destroyed, rather than leaving a dangling pointer.
    QPointer<AlertView> alert = page->deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "确定删除动态?");

    // A newer moment arrives while the alert shows: the rows shift by one.
    postMoments(1, 1, kOwnId);
    pullDown();
    ASSERT_EQ(shownTexts(), QStringList({"第1条", "第5条", "第6条"}));

    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shownTexts().size() == 2; }));
    // The delete request names the moment pressed, not the one that now sits at row 1.
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(host.requestsTo("moments.do", "delmoments").first().rawQuery))
                  .queryItemValue("momentid")
                  .toLongLong(),
              pressed);
    EXPECT_EQ(shownTexts(), QStringList({"第1条", "第5条"}));
    EXPECT_EQ(page->myTableView()->numberOfRows(SocialCircleController::MomentSection), 2);
    // Neither the cache nor a rebuild brings it back.
    page->feed()->getDataFromDB();
    EXPECT_EQ(shownTexts(), QStringList({"第1条", "第5条"}));
}

TEST_F(SocialCircleControllerPage, AfterADeleteTheRowsBelowActOnTheMomentTheyShow)
{
    postMoments(3, 1, kOwnId);
    showPage();
    ASSERT_EQ(shownTexts(), QStringList({"第1条", "第2条", "第3条"}));
    // The cell below keeps its widget while the deleted row leaves.
    SocialCircleCell *second = momentCell(1);
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(momentCell(0)->deleteBtn(), Qt::LeftButton);
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shownTexts().size() == 2; }));
    // The same widget now sits at row 0, showing "第2条".
    ASSERT_EQ(page->myTableView()->cellForRow({SocialCircleController::MomentSection, 0}), second);

    // The id now at row 0, which is "第2条", not the deleted first moment.
    const qint64 shownFirst = page->feed()->contentDataSource().at(0).posterMomentId;
    QTest::mouseClick(second->zanBtn(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("moments.do", "likemoment").isEmpty(); }));
    // The like from the reused widget goes to the moment it now shows.
    EXPECT_EQ(lastQuery("likemoment").queryItemValue("momentid").toLongLong(), shownFirst);
    EXPECT_TRUE(page->feed()->contentDataSource().at(0).isFavour);
    EXPECT_FALSE(page->feed()->contentDataSource().at(1).isFavour);
    EXPECT_EQ(second->zanLabel()->text(), "1");

    QTest::mouseClick(second->deleteBtn(), Qt::LeftButton);
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shownTexts().size() == 1; }));
    // Deleting from the reused widget removes "第2条", leaving only "第3条".
    EXPECT_EQ(lastQuery("delmoments").queryItemValue("momentid").toLongLong(), shownFirst);
    EXPECT_EQ(shownTexts(), QStringList({"第3条"}));
}

TEST_F(SocialCircleControllerPage, CancellingTheDeleteSendsNothing)
{
    postMoments(1, 1, kOwnId);
    showPage();
    QTest::mouseClick(momentCell(0)->deleteBtn(), Qt::LeftButton);
    ASSERT_NE(page->deleteAlert(), nullptr);
    // Button index 0 cancels, and neither a request nor a row change follows.
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(0), Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requestsTo("moments.do", "delmoments").isEmpty());
    EXPECT_EQ(shownTexts().size(), 1);
}

TEST_F(SocialCircleControllerPage, HidingShowsWhetherTheHostAcceptedIt)
{
    // The Admin preference set to 1 is what makes the hide button appear, which is asserted below.
    defaults().setInteger(1, PreferenceKeys::Admin);
    postMoments(2);
    showPage();
    for (const auto &[admin, toast] : QList<std::pair<bool, QString>>{{true, "删除成功"}, {false, "删除失败"}}) {
        ToastsOnScreen::clear(window);
        // Whether the host lists the own id among admins decides which toast shows. Toasts are
        // cleared first so each case reads only its own.
        moments().admins = admin ? QSet<qint64>{kOwnId} : QSet<qint64>{};
        SocialCircleCell *cell = momentCell(0);
        ASSERT_NE(cell->adminBtn(), nullptr);
        QTest::mouseClick(cell->adminBtn(), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !ToastsOnScreen::texts(window).isEmpty(); }));
        EXPECT_EQ(ToastsOnScreen::texts(window), QStringList{toast});
        // The rows do not change.
        EXPECT_EQ(shownTexts().size(), 2);
    }
}

TEST_F(SocialCircleControllerPage, TheMessageIconsFollowTheUnreadCount)
{
    // Two unread notices for the own user give the message button its has-message image.
    moments().unread.insert(kOwnId, 2);
    showPage();
    EXPECT_EQ(page->feed()->unreadCount(), 2);
    ASSERT_NE(page->headercell(), nullptr);
    EXPECT_EQ(page->headercell()->messageBtn()->backgroundImage(), "HasMessageD_icon");

    // The tap opens the messages page and clears the icon at once, before the push completes.
    QTest::mouseClick(page->headercell()->messageBtn(), Qt::LeftButton);
    EXPECT_EQ(topPage()->title(), "我的消息");
    EXPECT_EQ(page->headercell()->messageBtn()->backgroundImage(), "noMessageD_icon");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return topPage() != page; }));

    // Unread goes to zero before the return and refresh, so the icon must stay cleared.
    moments().unread.insert(kOwnId, 0);
    qobject_cast<NavigationController *>(window->rootViewController())->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    pullDown();
    EXPECT_EQ(page->headercell()->messageBtn()->backgroundImage(), "noMessageD_icon");
}

TEST_F(SocialCircleControllerPage, TheRefreshCircleNotificationRefreshesAndATimeoutShowsAToast)
{
    showPage();
    postMoments(1);
    QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
    NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
    // The notification alone runs a refresh that brings the newly posted moment.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() == 1; }));
    EXPECT_EQ(shownTexts(), QStringList{"第1条"});

    SimConnectionOptions cut;
    // A connection cut in mid-body makes the refresh fail. The page shows its timeout toast, stops
    // the header and keeps the rows it had.
    cut.cutMidBody = true;
    host.setConnectionOptions(cut);
    QSignalSpy ended(page->feed(), &CircleFeed::refreshEnded);
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1; }));
    EXPECT_EQ(ToastsOnScreen::texts(window), QStringList{"网络请求超时"});
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_EQ(shownTexts(), QStringList{"第1条"});
}

TEST_F(SocialCircleControllerPage, AvatarsOpenTheOwnOrThePostersHomePage)
{
    // Other user's moment at 1 minute and own at 2, so row 0 is the other user's and row 1 is the
    // own moment.
    postMoments(1, 1, kOtherId);
    postMoments(1, 2, kOwnId);
    showPage();
    const auto homePage = [&] { return qobject_cast<MyHomePageController *>(topPage()); };
    QTest::mouseClick(page->headercell()->headerImageView(), Qt::LeftButton);
    ASSERT_NE(homePage(), nullptr);
    EXPECT_EQ(homePage()->userID(), "10001");
    EXPECT_TRUE(homePage()->isMyHomePage());

    const struct
    {
        int row;
        QString userId;
        bool own;
    } rows[] = {{0, "20002", false}, {1, "10001", true}};
    for (const auto &row : rows) {
        // Returns to the feed before each row's tap, so the page found on top is the one this tap
        // opened.
        qobject_cast<NavigationController *>(window->rootViewController())->popToRootViewControllerAnimated(false);
        TestEnvironment::processEvents();
        QTest::mouseClick(momentCell(row.row)->userHeaderImage(), Qt::LeftButton);
        ASSERT_NE(homePage(), nullptr) << row.row;
        EXPECT_EQ(homePage()->userID(), row.userId);
        EXPECT_EQ(homePage()->isMyHomePage(), row.own);
    }
}

TEST_F(SocialCircleControllerPage, ADragFromAnAvatarScrollsTheFeedAndOpensNoHomePage)
{
    postMoments(10);
    showPage();
    TableView *table = page->myTableView();
    // Waits until the table is neither dragged nor decelerating, so a tap that a drag might have
    // produced has had time to act.
    const auto settle = [table] {
        EXPECT_TRUE(TestEnvironment::waitUntil([table] { return !table->isDragging() && !table->isDecelerating(); }));
        TestEnvironment::processEvents();
    };
    // A pull that starts on the own avatar, and one that comes back to where
    // it started. (Short of a refresh: the page builds its header row anew
    // when the refreshed rows arrive.)
    FingerDrag::dragBy(page->headercell()->headerImageView(), QPoint(20, 20), QPoint(0, 60), 6);
    settle();
    EXPECT_EQ(topPage(), page) << "a pull from the own avatar opens nothing";
    FingerDrag::dragAndReturn(page->headercell()->headerImageView(), QPoint(20, 20), QPoint(0, 30));
    settle();
    EXPECT_EQ(topPage(), page);

    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back to its start" : "away");
        SocialCircleCell *cell = momentCell(1);
        ASSERT_NE(cell, nullptr);
        const qreal before = table->contentOffset().y();
        if (back)
            FingerDrag::dragAndReturn(cell->userHeaderImage(), QPoint(20, 20), QPoint(0, -80));
        else
            FingerDrag::dragBy(cell->userHeaderImage(), QPoint(20, 20), QPoint(0, -120));
        if (!back) {
            // For a 120-point upward drag the feed must move at least 100.
            EXPECT_GE(table->contentOffset().y() - before, 100) << "the feed follows the finger";
        }
        settle();
        EXPECT_EQ(topPage(), page);
    }
    // A tap is still the avatar's.
    FingerDrag::tap(momentCell(1)->userHeaderImage(), QPoint(20, 20));
    ASSERT_NE(qobject_cast<MyHomePageController *>(topPage()), nullptr);
}

TEST_F(SocialCircleControllerPage, ADragFromAMomentsButtonScrollsTheFeedAndSendsNothing)
{
    defaults().setInteger(1, PreferenceKeys::Admin);
    postMoments(10, 1, kOwnId);
    // The other user's like gives row 1 a count of 1, which no drag may change.
    moments().moments[1].likers = {kOtherId};
    showPage();
    // Manual time lets the loop jump 3000 ms after each drag, so a delayed press handler would
    // have run before the checks.
    ManualTime time(kNow);
    TableView *table = page->myTableView();
    const struct
    {
        const char *name;
        std::function<QAbstractButton *(SocialCircleCell *)> of;
    } kinds[] = {
        {"like", [](SocialCircleCell *cell) -> QAbstractButton * { return cell->zanBtn(); }},
        {"comment", [](SocialCircleCell *cell) -> QAbstractButton * { return cell->replyBtn(); }},
        {"delete", [](SocialCircleCell *cell) -> QAbstractButton * { return cell->deleteBtn(); }},
        {"hide", [](SocialCircleCell *cell) -> QAbstractButton * { return cell->adminBtn(); }},
    };
    for (const auto &kind : kinds) {
        for (const bool back : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (back ? ", back to its start" : ", away"));
            QAbstractButton *button = kind.of(momentCell(1));
            ASSERT_TRUE(button && button->isVisible());
            const qreal before = table->contentOffset().y();
            if (back) {
                FingerDrag::dragAndReturn(button, button->rect().center(), QPoint(0, -80));
            } else {
                FingerDrag::dragBy(button, button->rect().center(), QPoint(0, -120), 6);
                // A drag starting on any of the four buttons scrolls the feed at least 100 and
                // leaves the button up.
                EXPECT_GE(table->contentOffset().y() - before, 100) << "the feed follows the finger";
            }
            EXPECT_FALSE(button->isDown());
            time.advance(3000);
            TestEnvironment::processEvents();
            EXPECT_EQ(topPage(), page) << "no comment page";
            EXPECT_EQ(page->deleteAlert(), nullptr);
        }
    }
    // None of the drags may reach the host as a like or as a "check" request.
    EXPECT_TRUE(host.requestsTo("moments.do", "likemoment").isEmpty());
    EXPECT_TRUE(host.requestsTo("moments.do", "check").isEmpty());
    EXPECT_EQ(page->feed()->contentDataSource().at(1).favorCount, 1);
    EXPECT_EQ(momentCell(1)->zanLabel()->text(), "1");

    // A tap still likes, and so does a finger held still on the button.
    SocialCircleCell *cell = momentCell(1);
    // A plain tap likes, taking the count from 1 to 2.
    FingerDrag::tap(cell->zanBtn(), cell->zanBtn()->rect().center());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "likemoment").size() == 1; }));
    EXPECT_EQ(cell->zanLabel()->text(), "2");
    QWindow *handle = window->windowHandle();
    const QPoint at = handle->mapFromGlobal(cell->zanBtn()->mapToGlobal(cell->zanBtn()->rect().center()));
    // Press at the button's centre in window coordinates, with nothing happening on touch down.
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    EXPECT_EQ(cell->zanLabel()->text(), "2") << "not at touch down";
    // Held still for kHoldMs, the button acts: the count goes from 2 to 1 by unliking.
    time.advance(ListButtonAction::kHoldMs);
    EXPECT_EQ(cell->zanLabel()->text(), "1") << "held still, it acts";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.requestsTo("moments.do", "unlikemoment").size() == 1; }));
    // The release after a hold does nothing more, so exactly one like and one unlike reach the
    // host.
    EXPECT_EQ(cell->zanLabel()->text(), "1") << "its release acts no more";
    EXPECT_EQ(host.requestsTo("moments.do", "likemoment").size(), 1);
}

TEST_F(SocialCircleControllerPage, APullFromTheMessageButtonScrollsTheFeedAndATapOpensTheMessages)
{
    postMoments(3);
    showPage();
    ManualTime time(kNow);
    Button *button = page->headercell()->messageBtn();
    FingerDrag::dragBy(button, button->rect().center(), QPoint(0, 60), 6);
    // A pull started on the message button moves the content above zero by more than 30.
    EXPECT_LT(page->myTableView()->contentOffset().y(), -30) << "the feed follows the pull";
    time.advance(3000);
    TestEnvironment::processEvents();
    EXPECT_EQ(topPage(), page);
    // Fetched again, since the header cell may have been rebuilt by the pull.
    button = page->headercell()->messageBtn();
    FingerDrag::tap(button, button->rect().center());
    EXPECT_EQ(topPage()->title(), "我的消息");
}

// The own nickname changed from the editor reached through the header:
// avatar, 我的主页, ✎, 名字, 保存. Back on the Circle page the header shows the
// new name, and still does after another tab was shown.
TEST_F(SocialCircleControllerPage, TheHeaderShowsANicknameChangedFromTheProfileEditor)
{
    // Fills the route table so the profile editor screens can be pushed from the header.
    PageRouteTable::fill(PageRoutes::shared());
    host.state().accounts.createWithUserId(kOwnId, "13800000009", "secret", QStringLiteral("小鹿"));
    // The host account and the stored nickname agree, so the header starts by showing the old
    // name.
    defaults().setObject(QStringLiteral("小鹿"), PreferenceKeys::Nickname);
    postMoments(1);
    showPage();
    ASSERT_EQ(page->headercell()->nameLabel()->text(), "小鹿");
    FingerDrag::tap(page->headercell()->headerImageView(), page->headercell()->headerImageView()->rect().center());
    auto *home = qobject_cast<MyHomePageController *>(topPage());
    ASSERT_NE(home, nullptr);
    // The home page loads its person info before the edit button is used.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return home->personInfo().has_value(); }));
    QTest::mouseClick(home->headerCell()->editInfoBtn(), Qt::LeftButton);
    auto *editor = qobject_cast<EditMyInfoController *>(topPage());
    ASSERT_NE(editor, nullptr);
    tapRow(editor->myTableView(), 1, 2);
    auto *name = qobject_cast<NameSettingViewController *>(topPage());
    ASSERT_NE(name, nullptr);
    name->nameTextFiled()->setText(QStringLiteral("阿杰"));
    // The save button is found on the shared navigation bar.
    QTest::mouseClick(page->navigationController()->navigationBar()->buttonNamed("保存"), Qt::LeftButton);
    // Saving writes the new nickname to defaults, which the header reads.
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().stringForKey(PreferenceKeys::Nickname) == "阿杰"; }));

    page->navigationController()->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return topPage() == page; }));
    EXPECT_EQ(page->headercell()->nameLabel()->text(), "阿杰");
    // A refresh must not bring the old name back.
    pullDown();
    EXPECT_EQ(page->headercell()->nameLabel()->text(), "阿杰");
}

TEST_F(SocialCircleControllerPage, TheHeaderRowUnderAFingerIsRebuiltOnlyWhenTheFingerLifts)
{
    postMoments(3);
    showPage();
    CircleHeaderCell *header = page->headercell();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->messageBtn()->backgroundImage(), "noMessageD_icon");
    QWindow *handle = window->windowHandle();
    URLImageView *avatar = header->headerImageView();
    const QPoint at = handle->mapFromGlobal(avatar->mapToGlobal(avatar->rect().center()));
    // The finger stays down on the avatar for the whole refresh that follows.
    QTest::mousePress(handle, Qt::LeftButton, {}, at);

    // A refresh brings unread notices while the finger is down.
    moments().unread.insert(kOwnId, 2);
    pullDown();
    ASSERT_EQ(page->feed()->unreadCount(), 2);
    // The header cell under the finger is kept, visible, while it owes a rebuild.
    EXPECT_EQ(page->headercell(), header) << "the row under the finger stays";
    EXPECT_TRUE(header->isVisible());

    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    // The release still counts as a tap on the avatar.
    EXPECT_NE(qobject_cast<MyHomePageController *>(topPage()), nullptr) << "the release is the avatar's tap";
    // After the lift the owed rebuild runs, giving a new header cell that shows the unread icon.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->headercell() && page->headercell() != header; }));
    EXPECT_EQ(page->headercell()->messageBtn()->backgroundImage(), "HasMessageD_icon") << "then it shows what it missed";
}

TEST_F(SocialCircleControllerPage, ADoubleTapOnTheHeaderWhileItOwesARebuildKeepsALiveRowOnScreen)
{
    postMoments(3);
    showPage();
    CircleHeaderCell *header = page->headercell();
    ASSERT_NE(header, nullptr);
    TableView *table = page->myTableView();
    QSet<QObject *> freed;
    // Records every header cell destroyed, so the test can tell whether the table is showing a
    // freed one.
    QObject::connect(header, &QObject::destroyed, [&freed](QObject *cell) { freed.insert(cell); });
    QWindow *handle = window->windowHandle();
    // The banner's background, away from the avatar, the name and the button.
    const QPoint at = handle->mapFromGlobal(header->mapToGlobal(QPoint(30, 40)));
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    moments().unread.insert(kOwnId, 2);
    pullDown();
    ASSERT_EQ(page->headercell(), header) << "the row under the finger owes its rebuild";

    // The lift and the next press reach the window in one batch, as from a
    // busy GUI thread: the lift's rebuild comes when the row is pressed again.
    const auto post = [&](QEvent::Type type, Qt::MouseButtons buttons, ulong timestamp) {
        auto *event = new QMouseEvent(type, at, handle->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, {});
        event->setTimestamp(timestamp);
        QCoreApplication::postEvent(handle, event);
    };
    QSignalSpy lifted(header, &CircleHeaderCell::pressEnded);
    post(QEvent::MouseButtonRelease, Qt::NoButton, 100000);
    post(QEvent::MouseButtonPress, Qt::LeftButton, 100040);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return lifted.size() == 1; }));
    TestEnvironment::processEvents();
    // The cell the table shows after the batch must be alive and must still be the pressed header.
    TableViewCell *shown = table->cellForRow({SocialCircleController::HeaderSection, 0});
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(freed.contains(shown)) << "the table shows a freed row";
    EXPECT_EQ(shown, header) << "the row under the finger stays";
    EXPECT_TRUE(header->isPressed());

    // The final release lets the owed rebuild happen.
    post(QEvent::MouseButtonRelease, Qt::NoButton, 100080);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->headercell() && page->headercell() != header; }));
    EXPECT_EQ(page->headercell()->messageBtn()->backgroundImage(), "HasMessageD_icon") << "then it shows what it missed";
    // After all this, an ordinary drag still scrolls the table and pushes no page.
    FingerDrag::dragBy(table, QPoint(100, 400), QPoint(0, -200));
    EXPECT_GT(table->contentOffset().y(), 0);
    EXPECT_EQ(topPage(), page);
}

TEST_F(SocialCircleControllerPage, ADragFromAMomentsTextOrPictureScrollsTheFeedAndTapsNothing)
{
    postMoments(10);
    // Two pictures on the newest moment give it a photo view to drag from.
    moments().moments[0].pictures = {QStringLiteral("http://127.0.0.1:9/a.jpg"), QStringLiteral("http://127.0.0.1:9/b.jpg")};
    showPage();
    TableView *table = page->myTableView();
    // Looks up the current cell each time, because cells may be reused or rebuilt after scrolling.
    const auto viewOf = [this](bool text) -> QWidget * {
        SocialCircleCell *cell = momentCell(0);
        if (!cell)
            return nullptr;
        return text ? static_cast<QWidget *>(cell->ymShuoshuoArray().value(0))
                    : static_cast<QWidget *>(cell->photosView()->photoViews().value(0));
    };
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text" : "picture");
        QWidget *view = viewOf(text);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // Spies on the views as they are now, so a tap on either would be counted.
        QSignalSpy textTaps(qobject_cast<WFTextView *>(viewOf(true)), &WFTextView::clickWFCoretext);
        QSignalSpy pictureTaps(qobject_cast<DSStatusPhotoView *>(viewOf(false)), &DSStatusPhotoView::tapped);
        const qreal before = table->contentOffset().y();
        FingerDrag::dragBy(view, QPoint(8, 8), QPoint(0, -120));
        EXPECT_GE(table->contentOffset().y() - before, 100);
        ASSERT_TRUE(TestEnvironment::waitUntil([table] { return !table->isDecelerating(); }));
        TestEnvironment::processEvents();
        EXPECT_TRUE(textTaps.isEmpty());
        EXPECT_TRUE(pictureTaps.isEmpty());
        // No row is selected, so the drag reached neither the cell nor its views as a tap.
        EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    }
    // A tap on the text is still the text's.
    auto *text = qobject_cast<WFTextView *>(viewOf(true));
    QSignalSpy textTaps(text, &WFTextView::clickWFCoretext);
    // A tap near the text's corner still emits the text's click.
    FingerDrag::tap(text, QPoint(4, 4));
    EXPECT_EQ(textTaps.size(), 1);
}

TEST_F(SocialCircleControllerPage, EachMomentsTextIsDrawnOnTheLinesItWasMeasuredWith)
{
    // The demo seed supplies at least 14 moments with varied texts.
    SimMomentEndpoints::seedDemo(host, kNow);
    showPage();
    const QList<YMTextData> rows = page->feed()->tableDataSource();
    ASSERT_GE(rows.size(), 14);
    QSet<QString> seen;
    for (int row = 0; row < 14; ++row) {
        const YMTextData &data = rows[row];
        SCOPED_TRACE(data.messageBody.posterContent.toStdString());
        seen.insert(data.messageBody.posterContent);
        SocialCircleCell *cell = momentCell(row);
        ASSERT_NE(cell, nullptr);
        WFTextView *text = cell->ymShuoshuoArray().value(0);
        ASSERT_NE(text, nullptr);
        // Each drawn line is 25 high, so the drawn line count times 25 must equal the measured
        // height, and the view must be exactly that tall.
        EXPECT_EQ(text->getTextLines() * 25, qRound(data.shuoshuoHeight)) << "drawn lines against the measured height";
        EXPECT_EQ(text->height(), qRound(data.shuoshuoHeight));
    }
    // The first 14 rows must contain at least 7 distinct texts.
    EXPECT_GE(seen.size(), 7) << "every seeded text";
}

TEST_F(SocialCircleControllerPage, ALinkTapHighlightsTheLinkAndALongPressCopiesTheMomentText)
{
    postMoments(1);
    moments().moments[0].text = QStringLiteral("电话13912345678[em:3:]");
    showPage();
    SocialCircleCell *cell = momentCell(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->ymShuoshuoArray().size(), 1);
    WFTextView *text = cell->ymShuoshuoArray().first();
    ManualTime time(kNow);
    QSignalSpy clicks(text, &WFTextView::clickWFCoretext);
    // Well inside the number, on the first line.
    const QPoint onNumber(70, 12);
    // A click inside the phone number emits the number itself and leaves a highlight.
    QTest::mouseClick(text, Qt::LeftButton, {}, onNumber);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().first().toString(), "13912345678");
    EXPECT_FALSE(text->selectionViews().isEmpty());
    // Time moves past the highlight flash before the long press begins.
    time.advance(WFTextView::kFlashMs);

    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(5, 12));
    // Held for kLongPressMs, the text shows its overlay. The release copies the whole moment text,
    // emoji tag included.
    time.advance(WFTextView::kLongPressMs);
    EXPECT_NE(text->overlay(), nullptr);
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "电话13912345678[em:3:]");
    ASSERT_NE(window->findChild<WFHudView *>(), nullptr);
    EXPECT_EQ(window->findChild<WFHudView *>()->msg(), "复制成功");
    // Time moves past the toast's full duration.
    time.advance(WFHudView::kTotalDurationMs);
}

TEST_F(SocialCircleControllerPage, TheImageViewerShowsThePicturesOverBlackUntilATap)
{
    showPage();
    URLImageView first, second;
    first.setImageWithURL(QUrl(host.urlFor("cloud/a.jpg")));
    second.setImageWithURL(QUrl(host.urlFor("cloud/b.jpg")));
    ManualTime time(kNow);
    // The viewer opens on index 1 and fills the page.
    page->showImageViewWithImageViews({&first, &second}, 1);
    YMShowImageView *viewer = page->findChild<YMShowImageView *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->geometry(), page->rect());
    EXPECT_EQ(viewer->currentPage(), 1);

    QWidget *shown = viewer->childAt(viewer->rect().center());
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
    // The tap closes the viewer only once the double-tap window has passed. The extra 600 ms
    // covers what follows it.
    time.advance(YMShowImageView::kDoubleTapMs + 600);
    // Runs pending deferred deletes so that a viewer removed with deleteLater is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChild<YMShowImageView *>(), nullptr);
}

TEST_F(SocialCircleControllerPage, TheWebPageHidesTheTabBarAndTheFeedShowsItAgain)
{
    moments().pinned = {{QStringLiteral("活动"), host.urlFor("web/h5-index.jsp"), 1}};
    QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
    auto *nav = new NavigationController(page);
    auto *tabs = new TabBarController;
    // Tab layout, so the tab bar's visibility can be checked.
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    ASSERT_TRUE(showUntilAppeared(window));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() == 1 && !page->feed()->pinnedDataArr().isEmpty(); }));

    page->didSelectRow(page->myTableView(), {SocialCircleController::PinnedSection, 0});
    auto *browser = qobject_cast<BrowserViewController *>(nav->topViewController());
    ASSERT_NE(browser, nullptr);
    TestEnvironment::processEvents();
    // The browser hides the tab bar, and returning to the feed shows it again.
    EXPECT_FALSE(tabs->isTabBarVisible());
    nav->popViewControllerAnimated(false);
    TestEnvironment::processEvents();
    EXPECT_TRUE(tabs->isTabBarVisible());

    // The publish button acts on touch down.
    QTest::mousePress(page->publishButton(), Qt::LeftButton);
    EXPECT_EQ(nav->topViewController()->title(), "个人动态");
}

} // namespace

TEST_F(SocialCircleControllerPage, TheFeedEndsAboveTheTabBarForWheelAndDrag)
{
    postMoments(12);
    QSignalSpy counts(page->feed(), &CircleFeed::countsRefreshed);
    auto *tabs = new TabBarController;
    tabs->setViewControllers({new NavigationController(page)});
    window->setRootViewController(tabs);
    ASSERT_TRUE(showUntilAppeared(window));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return counts.size() >= 1; }));
    // Twelve moments fill more than a screen, so the rows' end can be checked against the tab bar.
    ASSERT_EQ(page->myTableView()->numberOfRows(SocialCircleController::MomentSection), 12);
    ListEnds::expectRowsEndAtTheShownBottom(page->myTableView());
    // Scrolling to the end must not have triggered a load of more moments.
    EXPECT_EQ(host.requestsTo("moments.do", "getmoments").size(), 1) << "no drag went far enough to load more";
}
