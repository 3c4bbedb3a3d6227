/*
 * Tests the moment photo grid, its thumbnail URLs, the full-picture browser a tap opens, the
 * one-row album strip and the paging image viewer, all against a 320x568 window that SetUp makes
 * and shows. The grid, strip and browser are made as children of that window, so the fixture's
 * unique_ptr destroys them with it. The clock is held by ManualTime: a single tap takes effect
 * only after a test advances it by 300 ms, which is how the tests tell a single tap from a double
 * one.
 */
#include "circle/MomentThumbnailUrl.h"
#include "circle/pages/DSStatusPhotoView.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/WBStatusPhotosView.h"
#include "platform/core/ManualTime.h"
#include "platform/ui/PhotoBrowser.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds n distinct picture URLs numbered from 0 on a loopback address, so pictures(2) gives
// .../0.jpg and .../1.jpg, and n of zero or less gives an empty list. Because the same n always
// yields the same list, tests compare against pictures(k)[i].
QStringList pictures(int n)
{
    QStringList urls;
    for (int i = 0; i < n; ++i)
        urls << QStringLiteral("http://127.0.0.1:9/pics/%1.jpg").arg(i);
    return urls;
}

class MomentPhotosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        window->show();
    }
    // Advanced by hand in the tests so that timers waiting for a second tap fire only when asked.
    ManualTime time;
    std::unique_ptr<QWidget> window;
};

TEST_F(MomentPhotosTest, GridSizesAndFrames)
{
    // Tiles are 80 px with 5 px gaps, at most three to a row: two give 80+5+80 = 165 wide, three
    // give 250, and four go 2x2 (165x165) while five and six take three columns and two rows
    // (250x165).
    const QList<std::pair<int, QSizeF>> sizes = {
        {1, {80, 80}}, {2, {165, 80}}, {3, {250, 80}}, {4, {165, 165}}, {5, {250, 165}}, {6, {250, 165}}};
    for (const auto &[count, size] : sizes)
        EXPECT_EQ(DSStatusPhotosView::sizeWithPhotosCount(count), size) << count;

    // A 250x165 frame has room for the largest grid, six tiles.
    auto *grid = new DSStatusPhotosView(QRect(10, 0, 250, 165), window.get());
    grid->show();
    grid->setPicUrls(pictures(4));
    QList<QRect> frames;
    // Only visible views are counted, because the grid keeps more photo views than pictures and
    // hides the spare ones.
    for (DSStatusPhotoView *photo : grid->photoViews())
        if (photo->isVisibleTo(grid))
            frames << photo->geometry();
    // Four pictures lay out two by two, not three and one.
    EXPECT_EQ(frames, QList<QRect>({{0, 0, 80, 80}, {85, 0, 80, 80}, {0, 85, 80, 80}, {85, 85, 80, 80}}));

    grid->setPicUrls(pictures(5));
    EXPECT_EQ(grid->photoViews()[3]->geometry(), QRect(0, 85, 80, 80));
    EXPECT_EQ(grid->photoViews()[4]->geometry(), QRect(85, 85, 80, 80));
    // The GIF view fills its 80x80 tile, so its bottom-right in tile coordinates is (79, 79).
    EXPECT_EQ(grid->photoViews()[4]->gifView()->geometry().bottomRight(), QPoint(79, 79));

    // An empty list hides every view instead of removing any.
    grid->setPicUrls({});
    for (DSStatusPhotoView *photo : grid->photoViews())
        EXPECT_FALSE(photo->isVisibleTo(grid));
}

TEST_F(MomentPhotosTest, ThumbnailsLoadTheCropWithThePlaceholderMeanwhile)
{
    // The thumbnail URL asks for a 150x150 crop at quality 100 by appending a query to the full
    // URL.
    EXPECT_EQ(MomentThumbnailUrl::forPicture("http://s/p.jpg"), "http://s/p.jpg?imageView2/1/w/150/h/150/q/100");
    auto *grid = new DSStatusPhotosView(QRect(10, 0, 250, 165), window.get());
    grid->setPicUrls(pictures(1));
    DSStatusPhotoView *photo = grid->photoViews()[0];
    // The view keeps the full picture URL as photo() while it loads the cropped thumbnail, and it
    // has a placeholder to show until that arrives.
    EXPECT_EQ(photo->photo(), pictures(1)[0]);
    EXPECT_EQ(photo->imageURL(), QUrl(pictures(1)[0] + "?imageView2/1/w/150/h/150/q/100"));
    EXPECT_FALSE(photo->placeholderImage().isNull());
}

TEST_F(MomentPhotosTest, ATapOpensTheBrowserOnTheFullPicturesOfAtMostSix)
{
    auto *grid = new DSStatusPhotosView(QRect(10, 0, 250, 165), window.get());
    // Eight pictures are given, but the grid shows at most six.
    grid->setPicUrls(pictures(8));
    int shown = 0;
    for (DSStatusPhotoView *photo : grid->photoViews())
        shown += photo->isVisibleTo(grid) ? 1 : 0;
    EXPECT_EQ(shown, 6);

    // Taps the fifth tile at its centre.
    QTest::mouseClick(grid->photoViews()[4], Qt::LeftButton, {}, QPoint(40, 40));
    auto *browser = window->findChild<PhotoBrowser *>();
    ASSERT_NE(browser, nullptr);
    // The browser gets one item per shown tile, six here, each with the full URL and its tile as
    // source view, and it starts at the tapped index.
    ASSERT_EQ(browser->items().size(), 6);
    EXPECT_EQ(browser->items()[2].url, QUrl(pictures(8)[2]));
    EXPECT_EQ(browser->items()[2].sourceView, grid->photoViews()[2]);
    EXPECT_EQ(browser->currentIndex(), 4);
    EXPECT_EQ(browser->geometry(), window->rect());

    // Swiping pages on; a single tap closes it once no second tap follows.
    browser->setCurrentIndex(5);
    EXPECT_EQ(browser->currentIndex(), 5);
    // A single tap does not close the browser at once; it waits to see whether a second tap
    // follows.
    QTest::mouseClick(browser->imageViewAt(5), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_NE(window->findChild<PhotoBrowser *>(), nullptr);
    time.advance(300);
    // The close ends in a deferred delete, so posted DeferredDelete events are sent before the
    // browser is looked for again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<PhotoBrowser *>(), nullptr);
}

TEST_F(MomentPhotosTest, BrowserDoubleTapZoomsAndBack)
{
    // A browser opened directly with one item and no source view.
    PhotoBrowser *browser = PhotoBrowser::show({{QUrl("http://127.0.0.1:9/a.jpg"), nullptr}}, 0, window.get());
    QTest::mouseDClick(browser->imageViewAt(0), Qt::LeftButton, {}, QPoint(160, 284));
    EXPECT_EQ(browser->zoomScale(), PhotoBrowser::kZoomScale);
    // The zoomed image view is 640 wide, twice the window's 320.
    EXPECT_EQ(browser->imageViewAt(0)->width(), 640);
    time.advance(300);
    EXPECT_NE(window->findChild<PhotoBrowser *>(), nullptr) << "a double tap does not close";
    // A second double tap returns to scale 1 and to the window's full rect.
    QTest::mouseDClick(browser->imageViewAt(0), Qt::LeftButton, {}, QPoint(160, 284));
    EXPECT_EQ(browser->zoomScale(), 1);
    EXPECT_EQ(browser->imageViewAt(0)->geometry(), window->rect());
}

TEST_F(MomentPhotosTest, AlbumStripIsOneRow)
{
    auto *strip = new WBStatusPhotosView(QRect(0, 0, 320, 80), window.get());
    // The content is 6*80 + 6*5 + 15 = 525 wide, wider than the 320 strip, so the row scrolls
    // instead of wrapping.
    strip->setContentSize(QSize(6 * 80 + 6 * 5 + 15, 80));
    strip->setPicUrls(pictures(6));
    // The sixth tile sits at 5 * (80 + 5) = 425 on the first row.
    EXPECT_EQ(strip->photoViews()[5]->geometry(), QRect(425, 0, 80, 80));
    EXPECT_EQ(WBStatusPhotosView::sizeWithPhotosCount(7), QSizeF(80, 165));
}

} // namespace

#include "circle/pages/YMShowImageView.h"

namespace {

TEST_F(MomentPhotosTest, PagerStartsAtTheClickedPictureAndHandsBackOnATap)
{
    auto *pager = new YMShowImageView(QRect(0, 0, 320, 568), 9999 + 2, pictures(3));
    int removed = 0;
    // The callback counts removals: a single tap, once 300 ms pass, calls it once, and a double
    // tap zooms without calling it again.
    pager->show(window.get(), [&removed] { ++removed; });
    EXPECT_EQ(pager->currentPage(), 2);
    // value(2) yields null when there are fewer than three image views, which the assert then
    // catches.
    auto *page = pager->findChildren<URLImageView *>().value(2);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(160, 284));
    time.advance(300);
    EXPECT_EQ(removed, 1);
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(160, 284));
    EXPECT_EQ(pager->zoomScaleAt(2), YMShowImageView::kZoomDivisor);
    time.advance(300);
    EXPECT_EQ(removed, 1) << "a double tap is no single tap";
}

} // namespace
