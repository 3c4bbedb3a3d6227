#include "platform/ui/InjectedPhotoPicker.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PhotoPicker, AnEditedPickIsTheCentredSquare)
{
    QImage wide = filled(300, 100, Qt::red);
    for (int y = 0; y < 100; ++y)
        wide.setPixelColor(100, y, Qt::blue); // the first column of the centre square
    const QImage square = PhotoPicker::editedImage(wide);
    EXPECT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.pixelColor(0, 50), QColor(Qt::blue));
    EXPECT_TRUE(PhotoPicker::editedImage(QImage()).isNull());
}

TEST(PhotoPicker, ThePickHonoursTheCountsAndAnswersAfterTheCall)
{
    PhotoPicker::setShared(std::make_unique<InjectedPhotoPicker>(
        QList<QImage>{filled(10, 20, Qt::red), QImage(), filled(30, 10, Qt::green), filled(5, 5, Qt::blue)}));
    auto &picker = static_cast<InjectedPhotoPicker &>(PhotoPicker::shared());

    QList<PhotoAsset> got;
    bool answered = false;
    PhotoPicker::Options album;
    album.maximumCount = 2;
    picker.pickPhotos(nullptr, album, [&](const QList<PhotoAsset> &chosen) {
        answered = true;
        got = chosen;
    });
    EXPECT_FALSE(answered) << "the picker answers after it has gone, not inside the call";
    TestEnvironment::processEvents();
    ASSERT_TRUE(answered);
    ASSERT_EQ(got.size(), 2) << "an unreadable photo is skipped and the maximum holds";
    EXPECT_EQ(got.at(1).image.size(), QSize(30, 10));

    PhotoPicker::Options avatar;
    avatar.source = PhotoPicker::Camera;
    avatar.allowsEditing = true;
    picker.pickPhotos(nullptr, avatar, [&](const QList<PhotoAsset> &chosen) { got = chosen; });
    TestEnvironment::processEvents();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().image.size(), QSize(10, 10));
    EXPECT_EQ(picker.requests().last().source, PhotoPicker::Camera);

    PhotoPicker::Options many;
    many.minimumCount = 5;
    many.maximumCount = 6;
    picker.pickPhotos(nullptr, many, [&](const QList<PhotoAsset> &chosen) { got = chosen; });
    TestEnvironment::processEvents();
    EXPECT_TRUE(got.isEmpty()) << "too few photos count as a cancel";
}
