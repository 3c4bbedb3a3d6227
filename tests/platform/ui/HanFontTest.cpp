#include "platform/ui/HanFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// "直" and "复" are drawn differently in the Japanese and the Simplified
// Chinese face.
QImage drawn(const QFont &font, const QString &text = QStringLiteral("直复"))
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont sized = font;
    sized.setPixelSize(40);
    painter.setFont(sized);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

bool blank(const QImage &image)
{
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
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
    // The face stands alone, and a second call changes nothing.
    EXPECT_EQ(QFont().families(), QStringList{chinese});
    HanFont::preferSimplifiedChinese();
    EXPECT_EQ(QFont().families(), QStringList{chinese});
}

// "☺" is not in the Chinese face: it is still drawn, and in the face that
// drew it while the platform's families stood behind the Chinese face.
TEST_F(HanFontTest, ACharacterTheChineseFaceLacksIsDrawnAsWithThePlatformsFamiliesBehindIt)
{
    const QString chinese = QString::fromLatin1(HanFont::kSimplifiedChineseFamily);
    if (!QFontDatabase::families().contains(chinese))
        GTEST_SKIP() << "no " << chinese.toStdString() << " on this machine";
    const QString lacking = QStringLiteral("\u263A");
    QFont faceAlone(chinese);
    faceAlone.setStyleStrategy(QFont::NoFontMerging);
    if (QFontMetrics(faceAlone).inFontUcs4(lacking.toUcs4().first()))
        GTEST_SKIP() << "the Chinese face has the character on this machine";
    QStringList platformFamilies = saved.families();
    if (platformFamilies.isEmpty())
        platformFamilies << saved.family();
    QFont withPlatformFamilies = saved;
    withPlatformFamilies.setFamilies(QStringList{chinese} + platformFamilies);
    const QImage before = drawn(withPlatformFamilies, lacking);
    HanFont::preferSimplifiedChinese();
    const QImage app = drawn(QFont(), lacking);
    EXPECT_FALSE(blank(app));
    EXPECT_EQ(app, before);
}
