#include "activity/pages/HomeRowStyle.h"
#include "platform/ui/HanFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage drawn(const QFont &font, const QString &text, Qt::Alignment alignment = Qt::AlignCenter,
             const QSize &size = QSize(140, 60))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), int(alignment), text);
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

namespace {

// A text of the head row, the font it is drawn in now, and where.
struct FigureCase
{
    const char *name;
    QString text;
    QFont (*make)(const QString &text, int size);
    int size;
    Qt::Alignment alignment;

    friend void PrintTo(const FigureCase &c, std::ostream *os) { *os << c.name; }
};

class SteelfishFaces : public testing::TestWithParam<FigureCase>
{
protected:
    void SetUp() override
    {
        const QStringList installed = QFontDatabase::families();
        if (!installed.contains(QString::fromLatin1(HanFont::kSimplifiedChineseFamily))
            || !installed.contains(QStringLiteral("Bebas Neue")))
            GTEST_SKIP() << "the faces are not on this machine";
        HanFont::preferSimplifiedChinese();
    }
    ~SteelfishFaces() override { QApplication::setFont(saved); }
    QFont saved = QApplication::font();
};

QFont figures(const QString &, int size)
{
    return HomeRowStyle::steelfishFigures(size);
}

} // namespace

// The head row's figures and its steps word look exactly as the steelfish
// face with its fallbacks draws them, in a line of that face's height.
TEST_P(SteelfishFaces, DrawTheirTextAsTheSteelfishFaceWithItsFallbacks)
{
    const FigureCase &c = GetParam();
    const QFont steelfish = HomeRowStyle::steelfish(c.size);
    const QSize line(200, QFontMetrics(steelfish).height());
    EXPECT_EQ(QFontMetrics(HomeRowStyle::steelfishFigures(c.size)).height(), line.height());
    EXPECT_EQ(drawn(c.make(c.text, c.size), c.text, c.alignment, line), drawn(steelfish, c.text, c.alignment, line));
}

INSTANTIATE_TEST_SUITE_P(
    HeadRow, SteelfishFaces,
    testing::Values(FigureCase{"digits", QStringLiteral("0123456789"), &figures, 70, Qt::AlignCenter},
                    FigureCase{"distance", QStringLiteral("12.34"), &figures, 30, Qt::AlignCenter},
                    FigureCase{"noAverage", QStringLiteral("-"), &figures, 30, Qt::AlignCenter},
                    FigureCase{"hanStepsWord", QStringLiteral("步"), &HomeRowStyle::steelfishFor, 16,
                               Qt::AlignLeft | Qt::AlignVCenter},
                    FigureCase{"latinStepsWord", QStringLiteral("steps"), &HomeRowStyle::steelfishFor, 16,
                               Qt::AlignLeft | Qt::AlignVCenter},
                    FigureCase{"mixedStepsWord", QStringLiteral("5步"), &HomeRowStyle::steelfishFor, 16,
                               Qt::AlignLeft | Qt::AlignVCenter}),
    [](const testing::TestParamInfo<FigureCase> &info) { return std::string(info.param.name); });
