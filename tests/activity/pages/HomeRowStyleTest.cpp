#include "activity/pages/HomeRowStyle.h"
#include "platform/ui/HanFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage drawn(const QFont &font, const QString &text)
{
    QImage image(140, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

struct RowFace
{
    const char *name;
    QFont (*make)(int size);
    const char *lookAlike; // the installed face the digits are drawn in
};

class HomeRowFaces : public testing::TestWithParam<RowFace>
{
protected:
    void SetUp() override
    {
        const QStringList installed = QFontDatabase::families();
        if (!installed.contains(QString::fromLatin1(HanFont::kSimplifiedChineseFamily))
            || !installed.contains(QString::fromLatin1(GetParam().lookAlike)))
            GTEST_SKIP() << "the faces are not on this machine";
        HanFont::preferSimplifiedChinese();
    }
    ~HomeRowFaces() override { QApplication::setFont(saved); }
    QFont saved = QApplication::font();
};

} // namespace

// The row's number faces draw the digits in their look-alike, and the Han
// characters beside them ("步" after the steps, "跑步" under the time) in the
// app's Simplified Chinese face, not in fontconfig's first CJK face, whose
// Japanese "步" has another stroke.
TEST_P(HomeRowFaces, DrawDigitsInTheirLookAlikeAndHanCharactersInTheSimplifiedChineseFace)
{
    const QFont face = GetParam().make(40);
    EXPECT_EQ(QFontInfo(face).family(), QString::fromLatin1(GetParam().lookAlike));
    QFont chinese(QString::fromLatin1(HanFont::kSimplifiedChineseFamily));
    chinese.setPixelSize(40);
    EXPECT_EQ(drawn(face, QStringLiteral("步")), drawn(chinese, QStringLiteral("步")));
}

INSTANTIATE_TEST_SUITE_P(Faces, HomeRowFaces,
                         testing::Values(RowFace{"steelfish", &HomeRowStyle::steelfish, "Bebas Neue"},
                                         RowFace{"arialNarrow", &HomeRowStyle::arialNarrow, "Liberation Sans Narrow"}),
                         [](const testing::TestParamInfo<RowFace> &info) { return std::string(info.param.name); });
