#include "platform/ui/HanFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// "直" and "复" are drawn differently in the Japanese and the Simplified
// Chinese face.
QImage drawn(const QFont &font)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont sized = font;
    sized.setPixelSize(40);
    painter.setFont(sized);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("直复"));
    return image;
}

class HanFontTest : public testing::Test
{
protected:
    ~HanFontTest() override { QApplication::setFont(saved); }
    QFont saved = QApplication::font();
};

} // namespace

TEST_F(HanFontTest, TheDefaultFontDrawsHanCharactersInTheSimplifiedChineseFace)
{
    const QString chinese = QString::fromLatin1(HanFont::kSimplifiedChineseFamily);
    if (!QFontDatabase::families().contains(chinese))
        GTEST_SKIP() << "no " << chinese.toStdString() << " on this machine";
    HanFont::preferSimplifiedChinese();
    EXPECT_EQ(drawn(QFont()), drawn(QFont(chinese)));
    // The face goes first, the platform's families stay behind it, and a
    // second call changes nothing.
    const QStringList families = QFont().families();
    EXPECT_EQ(families.first(), chinese);
    EXPECT_TRUE(families.contains(saved.families().value(0, saved.family())));
    HanFont::preferSimplifiedChinese();
    EXPECT_EQ(QFont().families(), families);
}
