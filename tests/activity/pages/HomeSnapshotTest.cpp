/*
 * Checks that holding a Home page row for a full second saves a picture of that row in the
 * documents sandbox and opens the publisher route with that file's path. It also checks that
 * holding or dragging from the photo button never does this. The fixture registers the publisher
 * route so that each opening records its arguments in `opened`, inserts one walk, and shows the
 * page. The hold helpers press, advance the fake clock, then release, so a test sets the exact
 * length of each press.
 */
#include "tests/activity/pages/HomePageFixture.h"

#include "app/PageRouteNames.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PageRoutes.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// Today's page with one walk, and the moment publisher's route standing in
// as a page that keeps the arguments it was opened with.
class HomeSnapshot : public HomePageFixture
{
public:
    void SetUp() override
    {
        HomePageFixture::SetUp();
        // The route returns a bare ViewController so that the push succeeds and the arguments can
        // be checked afterwards.
        PageRoutes::shared().add(PageRouteNames::PublishDynamic, [this](const PageRoutes::Arguments &arguments) {
            opened << arguments;
            return new ViewController;
        });
        bind();
        ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData({walk(0, QTime(9, 0), 30, 3000)}));
        show();
    }

    // Holds the finger on the row for `ms`, then lifts it.
    void hold(const IndexPath &path, int ms)
    {
        TableView *table = page->currentTableView();
        // The row's rect is in content coordinates, so the scroll offset is subtracted. For
        // example, a centre at y 240 with offset 100 is pressed at y 140.
        hold(table, table->rectForRow(path).center().toPoint() + QPoint(0, int(table->contentOffset().y()) * -1), ms);
    }

    // Holds the finger on a point of `widget` for `ms`, then lifts it.
    void hold(QWidget *widget, const QPoint &inWidget, int ms)
    {
        QWindow *handle = window->windowHandle();
        // Mapping through global coordinates gives the point in the window handle's frame, which
        // is where QTest delivers the press.
        const QPoint at = handle->mapFromGlobal(widget->mapToGlobal(inWidget));
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // The press length comes only from this fake-clock step, with no real waiting.
        time.advance(ms);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        TestEnvironment::processEvents();
    }

    static QByteArray snapshotBytes()
    {
        QFile file(Sandbox::documents() + "/homepageJieTu.jpg");
        // A missing file reads as empty, so the tests can use isEmpty to check that no picture was
        // written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QList<PageRoutes::Arguments> opened;
    OutsideServiceFakes fakes;
};

} // namespace

TEST_F(HomeSnapshot, OnlyAFullSecondsPressOpensThePublisherWithTheRowsPicture)
{
    struct Case
    {
        const char *name;
        IndexPath row;
        int rowHeight;
    };
    const Case cases[] = {{"Segment", {1, 0}, 160}, {"Header", {0, 0}, int(HomeDayHeaderCell::kRowHeight)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // Removing the file stops a snapshot left by an earlier case from passing this case's
        // checks.
        QFile::remove(Sandbox::documents() + "/homepageJieTu.jpg");
        // 900 ms is just under the one-second threshold; the 1000 ms hold below reaches it.
        hold(c.row, 900);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(snapshotBytes().isEmpty());

        hold(c.row, 1000);
        ASSERT_EQ(opened.size(), 1);
        const QString path = opened.first().value("imagePath").toString();
        EXPECT_EQ(path, Sandbox::documents() + "/homepageJieTu.jpg");
        const QByteArray bytes = snapshotBytes();
        // The bytes must begin with the PNG signature, whatever the file's extension.
        EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes);
        EXPECT_EQ(image.width(), page->currentTableView()->width());
        EXPECT_EQ(image.height(), c.rowHeight);
        // Popping the publisher brings the Home table back for the next case's hold.
        page->navigationController()->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

TEST_F(HomeSnapshot, AHeldPhotoButtonOpensOnlyTheSourceSheet)
{
    auto *row = qobject_cast<NewHomePageDataCell *>(page->currentTableView()->cellForRow({1, 0}));
    ASSERT_NE(row, nullptr);
    QWidget *button = row->takePhotoBtn();
    ASSERT_TRUE(button->isVisible());
    hold(button, button->rect().center(), 2000);
    EXPECT_NE(window->findChild<ActionSheet *>("photoSourceSheet"), nullptr);
    EXPECT_TRUE(opened.isEmpty()) << "the publisher does not open under the sheet";
    EXPECT_TRUE(snapshotBytes().isEmpty());
}

TEST_F(HomeSnapshot, ADragFromThePhotoButtonScrollsTheDayAndOpensNoSheet)
{
    auto *row = qobject_cast<NewHomePageDataCell *>(page->currentTableView()->cellForRow({1, 0}));
    ASSERT_NE(row, nullptr);
    QWidget *button = row->takePhotoBtn();
    ASSERT_TRUE(button->isVisible());
    TableView *table = page->currentTableView();
    QWindow *handle = window->windowHandle();
    const QPoint from = handle->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Four moves of 15 pixels each carry the finger 60 pixels upward from the button.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(handle, from + QPoint(0, -15 * i));
    EXPECT_TRUE(table->isDragging()) << "the day's list has the finger";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, -60));
    // Advancing 3 s after the release lets any pending long-press timer fire, and the sheet must
    // still not appear.
    time.advance(3000);
    TestEnvironment::processEvents();
    EXPECT_EQ(window->findChild<ActionSheet *>("photoSourceSheet"), nullptr);

    FingerDrag::tap(button, button->rect().center());
    EXPECT_NE(window->findChild<ActionSheet *>("photoSourceSheet"), nullptr) << "a tap still opens it";
}
