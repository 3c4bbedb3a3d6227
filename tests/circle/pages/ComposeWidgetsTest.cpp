/*
 * Tests the compose screen's widgets inside a phone-sized window: the photo grid when a photo is
 * deleted, the list of photos to upload, the text view's placeholder, and the toolbar's layout and
 * click signal. Each widget is created as a child of the fixture's window, so it is destroyed
 * along with the window's unique_ptr after each test. Each photo is a solid-colour image, so the
 * pixel at (0, 0) shows which source photo a cell or upload entry holds.
 */
#include "circle/pages/DSComposePhotosView.h"
#include "circle/pages/DSComposeToolbar.h"
#include "circle/pages/DSTextView.h"
#include "platform/ui/URLImageView.h"
#include "ui/DSComposePhotoViewCell.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a 40x30 image of one colour; tests read its top-left pixel back to tell which photo ended
// up where.
QImage solid(QColor color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class ComposeWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(ComposeWidgets, DeletingTheSecondOfThreePhotosRenumbersTheRestAndKeepsTheirImages)
{
    auto *grid = new DSComposePhotosView(window.get());
    grid->setGeometry(0, 0, 355, 280);
    grid->setAssetsArray({{QStringLiteral("a"), solid(Qt::red)},
                          {QStringLiteral("b"), solid(Qt::green)},
                          {QStringLiteral("c"), solid(Qt::blue)}});
    grid->reloadData();
    ASSERT_EQ(grid->cells().size(), 3);
    EXPECT_EQ(grid->collectionView()->geometry(), QRect(15, 105, 325, 80));
    // Cells are 80x80, and the third cell starts at x=170 inside the collection view.
    EXPECT_EQ(grid->cells()[2]->geometry(), QRect(170, 0, 80, 80));

    // Deleting the middle photo must renumber the remaining delete buttons' "tag" properties to 0
    // and 1, so that a later delete removes the right index, and the blue image must move into the
    // second cell.
    QTest::mouseClick(grid->cells()[1]->deletePhotoButton(), Qt::LeftButton);

    ASSERT_EQ(grid->cells().size(), 2);
    QList<int> tags;
    QList<QRgb> shown;
    for (DSComposePhotoViewCell *cell : grid->cells()) {
        tags << cell->deletePhotoButton()->property("tag").toInt();
        shown << cell->imageView()->image().toImage().pixel(0, 0);
    }
    EXPECT_EQ(tags, QList<int>({0, 1}));
    EXPECT_EQ(shown, QList<QRgb>({QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
    // selectedPhotos follows the grid after the deletion: two entries, not the three that were
    // set.
    ASSERT_EQ(grid->selectedPhotos().size(), 2);
    EXPECT_EQ(grid->selectedPhotos()[1].pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(ComposeWidgets, PhotosToUploadComeFromReadyImagesAndFilesAndSkipWhatCannotBeRead)
{
    const QString file = QDir::temp().filePath(QStringLiteral("compose-widgets-photo.png"));
    ASSERT_TRUE(solid(Qt::yellow).save(file));
    DSComposePhotosView grid;
    // There are three sources: a ready image, a file on disk paired with a null image, and a
    // missing path paired with a null image. The unreadable one is dropped, so two photos remain
    // and the second holds the file's yellow.
    grid.setAssetsArray({{QStringLiteral("ready"), solid(Qt::red)},
                         {file, QImage()},
                         {QStringLiteral("/no/such/photo.jpg"), QImage()}});
    ASSERT_EQ(grid.selectedPhotos().size(), 2);
    EXPECT_EQ(grid.selectedPhotos()[1].pixel(0, 0), QColor(Qt::yellow).rgb());
    // setAssetsArray alone builds no cells; reloadData creates them, as the first test shows.
    EXPECT_TRUE(grid.cells().isEmpty()) << "setting the assets does not reload";
    EXPECT_FALSE(grid.addButton()->isVisibleTo(&grid));
    QFile::remove(file);
}

TEST_F(ComposeWidgets, ThePlaceholderShowsOnlyWhileTheTextIsEmptyAndWraps)
{
    auto *text = new DSTextView(window.get());
    text->setGeometry(10, 74, 120, 320);
    text->setPlaceholder(QStringLiteral("晒晒您的心情和美图吧..."));
    text->show();
    QLabel *placeholder = text->placeholderLabel();
    EXPECT_TRUE(placeholder->isVisible());
    // The placeholder is inset 5 px on each side of the 120-wide view, which leaves 110 = 120 -
    // 2*5.
    EXPECT_EQ(placeholder->x(), 5);
    EXPECT_EQ(placeholder->width(), 110);
    EXPECT_GT(placeholder->height(), QFontMetrics(placeholder->font()).height()) << "a long placeholder wraps";

    // The placeholder's visibility follows typed input and setText in the same way.
    QTest::keyClicks(text, QStringLiteral("a"));
    EXPECT_FALSE(placeholder->isVisible());
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_TRUE(placeholder->isVisible());
    text->setText(QStringLiteral("code"));
    EXPECT_FALSE(placeholder->isVisible());
    text->setText(QString());
    EXPECT_TRUE(placeholder->isVisible());
}

TEST_F(ComposeWidgets, TheToolbarsOnePhotoButtonTakesTheWholeWidthAndReportsItsTag)
{
    auto *toolbar = new DSComposeToolbar(window.get());
    toolbar->setGeometry(0, 623, 375, 44);
    toolbar->show();
    // A new toolbar already holds one button, the photo button, and it spans the whole width.
    ASSERT_EQ(toolbar->buttons().size(), 1);
    EXPECT_EQ(toolbar->buttons()[0]->geometry(), QRect(0, 0, 375, 44));
    toolbar->addButtonWithIcon(QStringLiteral("imageD_icon"), QStringLiteral("imageT_icon"), 7);
    // The resize lays the buttons out again; 376 splits into two halves of 188, so the added
    // button sits at x=188.
    toolbar->resize(376, 44);
    EXPECT_EQ(toolbar->buttons()[1]->geometry(), QRect(188, 0, 188, 44));

    // didClickedButton carries the clicked button's tag. The first button reports kPhotoButtonTag,
    // not the 7 given to the added button.
    QSignalSpy clicked(toolbar, &DSComposeToolbar::didClickedButton);
    QTest::mouseClick(toolbar->buttons()[0], Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), DSComposeToolbar::kPhotoButtonTag);
}

} // namespace
