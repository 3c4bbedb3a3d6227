/*
 * Checks three small view helpers: Frame's centre getters and setters on a widget's geometry,
 * ImageExtension's one-pixel colour image and its name lookup that prefers an os7 variant, and
 * DebugDescription's text for dictionaries, arrays and views. Each check compares against worked
 * coordinates or exact strings, so any change in rounding or formatting shows up here.
 */
#include "ui/DebugDescription.h"
#include "ui/Frame.h"
#include "ui/ImageExtension.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(Frame, CentreSettersMoveTheFrameAndKeepTheOtherAxis)
{
    QWidget parent;
    auto *view = new QWidget(&parent);
    view->setGeometry(10, 20, 30, 40);
    // A frame's centre is origin plus half the size, not QRect's rounded-down centre.
    EXPECT_EQ(Frame::centerX(view), 25);
    // Likewise 10 + 30 / 2 = 25 for x and 20 + 40 / 2 = 40 for y.
    EXPECT_EQ(Frame::centerY(view), 40);

    Frame::setCenterX(view, 100);
    // Centre x 100 with width 30 puts the left edge at 100 - 15 = 85, while y and size stay as
    // they were.
    EXPECT_EQ(view->geometry(), QRect(85, 20, 30, 40));
    EXPECT_EQ(Frame::centerY(view), 40);

    Frame::setCenterY(view, 0);
    // Centre y 0 with height 40 gives a top of 0 - 20 = -20, so the origin may go negative.
    EXPECT_EQ(view->geometry(), QRect(85, -20, 30, 40));
    EXPECT_EQ(Frame::centerX(view), 100);
}

TEST(ImageExtension, ColourImageIsOnePointOfThatColour)
{
    const QImage image = ImageExtension::imageWithColor(QColor(227, 100, 83)).toImage();
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(227, 100, 83));
}

TEST(ImageExtension, NamedImagePrefersItsOs7Variant)
{
    // The package has "btn_close_normal" without a variant.
    EXPECT_FALSE(ImageExtension::imageWithName(QStringLiteral("btn_close_normal")).isNull());
    EXPECT_TRUE(ImageExtension::imageWithName(QStringLiteral("no_such_image")).isNull());
    // With both present the variant wins: the test resources hold a red
    // "probe" and a blue "probe_os7".
    const QImage chosen = ImageExtension::imageWithName(QStringLiteral("probe")).toImage();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(chosen.pixelColor(chosen.width() / 2, chosen.height() / 2), QColor(0, 0, 255));
}

TEST(DebugDescription, DictionaryAndArrayLosetheirLastComma)
{
    // An empty dictionary keeps its two brace lines with nothing between them, and a single entry
    // is tab-indented as key = value with no trailing comma.
    EXPECT_EQ(DebugDescription::ofDictionary({}), QStringLiteral("{\n}"));
    EXPECT_EQ(DebugDescription::ofDictionary({{QStringLiteral("k"), QStringLiteral("v")}}), QStringLiteral("{\n\tk = v\n}"));
    EXPECT_EQ(DebugDescription::ofArray({1, 2}), QStringLiteral("[\n1,\n2\n]"));

    QWidget view;
    view.setGeometry(0, 0, 10, 20);
    // A view prints its class name and its frame as origin then size, with an empty body closed on
    // its own line.
    EXPECT_EQ(DebugDescription::ofView(&view), QStringLiteral("<QWidget frame=\"{{0, 0}, {10, 20}}\">\n</QWidget>\n"));
}
