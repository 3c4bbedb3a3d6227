/*
 * Tests the page that lists one user's moments, against a simulated host that SetUp seeds with
 * three own moments a minute apart and one by user 20001. open pushes the page and waits until its
 * data source fills, so each test starts after the first load. The helpers read a row's cell, the
 * texts in the data source and the host's log of getownmoments requests. The tests cover that
 * request's query, delete buttons on own moments only, a delete that stays through a reload, a
 * delete that hits the right moment after rows shift, and a like that changes the page and host
 * but not the local cache.
 */
#include "circle/MomentCache.h"
#include "circle/UserMoments.h"
#include "circle/pages/MyAllTopicsViewController.h"
#include "platform/core/Clock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "tests/circle/pages/CirclePagesFixture.h"
#include "tests/circle/pages/CircleSeed.h"

#include <QSignalSpy>
#include <QUrlQuery>

namespace {

class MyAllTopics : public CirclePagesFixture
{
protected:
    void SetUp() override
    {
        CirclePagesFixture::SetUp();
        const qint64 now = Clock::nowMs();
        // Seeded at now minus 60, 120 and 180 s, so newest first reads 第1条, 第2条, 第3条; the other
        // user's moment is at now minus 30 s.
        for (int i = 0; i < 3; ++i)
            CircleSeed::moment(host, kUserId, QStringLiteral("我"), QStringLiteral("第%1条").arg(i + 1), now - (i + 1) * 60000);
        CircleSeed::moment(host, 20001, QStringLiteral("小鹿"), QStringLiteral("别人的"), now - 30000);
    }

    MyAllTopicsViewController *open(const QString &userId)
    {
        auto *page = new MyAllTopicsViewController;
        page->setUserID(userId);
        push(page);
        // The wait ends once the table data source holds any row, that is, after the first load
        // has answered.
        TestEnvironment::waitUntil([page] { return !page->moments()->tableDataSource().isEmpty(); });
        return page;
    }

    SocialCircleCell *cell(MyAllTopicsViewController *page, int row)
    {
        // cellForRow can give null for a row without a cell on screen, so the tests assert before
        // using it.
        return qobject_cast<SocialCircleCell *>(page->myTableView()->cellForRow({MyAllTopicsViewController::MomentSection, row}));
    }

    static QStringList texts(MyAllTopicsViewController *page)
    {
        QStringList shown;
        // Reads the content data source rather than the cells, so rows off screen count too.
        for (const WFMessageBody &body : page->moments()->contentDataSource())
            shown << body.posterContent;
        return shown;
    }

    // Every getownmoments request the host has seen during the test, in order.
    QList<SimRequest> ownMoments() const { return host.requestsTo(QStringLiteral("moments.do"), QStringLiteral("getownmoments")); }
};

TEST_F(MyAllTopics, OneRequestOnOpenListsTheUsersMomentsWithDeleteOnlyOnOwnOnes)
{
    MyAllTopicsViewController *page = open(QStringLiteral("10001"));
    EXPECT_EQ(page->title(), QStringLiteral("话题"));
    ASSERT_EQ(ownMoments().size(), 1);
    EXPECT_EQ(ownMoments().first().queryValue(QStringLiteral("qzUserId")), QStringLiteral("10001"));
    EXPECT_EQ(ownMoments().first().queryValue(QStringLiteral("downloadlimit")), QStringLiteral("100"));
    EXPECT_EQ(texts(page), QStringList({"第1条", "第2条", "第3条"}));
    ASSERT_NE(cell(page, 0), nullptr);
    EXPECT_TRUE(cell(page, 0)->deleteBtn()->isVisible());
    EXPECT_EQ(page->myTableView()->rectForRow({0, 0}).height(), 210);

    MyAllTopicsViewController *other = open(QStringLiteral("20001"));
    EXPECT_EQ(texts(other), QStringList({"别人的"}));
    ASSERT_NE(cell(other, 0), nullptr);
    EXPECT_FALSE(cell(other, 0)->deleteBtn()->isVisible());
}

TEST_F(MyAllTopics, ADeletedMomentDoesNotComeBackWithTheNextLoad)
{
    MyAllTopicsViewController *page = open(QStringLiteral("10001"));
    // The alert's button at index 1 confirms the delete of the second row.
    QTest::mouseClick(cell(page, 1)->deleteBtn(), Qt::LeftButton);
    QPointer<AlertView> alert = page->deleteAlert();
    ASSERT_NE(alert, nullptr);
    QTest::mouseClick(alert->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return texts(page).size() == 2; }));
    EXPECT_EQ(texts(page), QStringList({"第1条", "第3条"}));
    EXPECT_EQ(page->myTableView()->numberOfRows(MyAllTopicsViewController::MomentSection), 2);

    // The spy is made before requestData so that a refreshEnded emitted during the reload is not
    // missed.
    QSignalSpy ended(page->moments(), &UserMoments::refreshEnded);
    page->moments()->requestData();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(texts(page), QStringList({"第1条", "第3条"}));
}

TEST_F(MyAllTopics, AfterADeleteTheRowNowFirstDeletesItsOwnMoment)
{
    MyAllTopicsViewController *page = open(QStringLiteral("10001"));
    // After the first row's delete, the same cell widget moves up to row 0, so its delete button
    // must now act on the moment shown first.
    SocialCircleCell *second = cell(page, 1);
    QTest::mouseClick(cell(page, 0)->deleteBtn(), Qt::LeftButton);
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return texts(page).size() == 2; }));
    ASSERT_EQ(cell(page, 0), second);

    const qint64 shownFirst = page->moments()->contentDataSource().at(0).posterMomentId;
    QTest::mouseClick(second->deleteBtn(), Qt::LeftButton);
    QTest::mouseClick(page->deleteAlert()->buttonAtIndex(1), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return texts(page).size() == 1; }));
    const QList<SimRequest> deletes = host.requestsTo("moments.do", "delmoments");
    // The momentid of the last delmoments request must match the moment shown first when that
    // button was tapped.
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(deletes.last().rawQuery)).queryItemValue("momentid").toLongLong(), shownFirst);
    EXPECT_EQ(texts(page), QStringList({"第3条"}));
}

TEST_F(MyAllTopics, LikingAMomentOutsideTheCacheChangesOnlyThePageAndTheHost)
{
    MyAllTopicsViewController *page = open(QStringLiteral("10001"));
    // A fresh cache starts empty and stays empty after the like, which the page keeps only in its
    // data source and sends to the host.
    MomentCache cache;
    ASSERT_TRUE(cache.getMomentData().isEmpty());
    const qint64 momentId = page->moments()->contentDataSource().at(0).posterMomentId;
    QTest::mouseClick(cell(page, 0)->zanBtn(), Qt::LeftButton);
    // isFavour is set at once, before the host answers; the host's likers are checked by waiting.
    EXPECT_TRUE(page->moments()->contentDataSource().at(0).isFavour);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.state().moments.find(momentId)->likers.contains(kUserId); }));
    EXPECT_TRUE(cache.getMomentData().isEmpty());
}

} // namespace
