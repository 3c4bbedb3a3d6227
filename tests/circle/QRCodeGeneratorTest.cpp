/*
 * Checks that a relative card survives being drawn as a QR code and read back, and how the scanner
 * treats other pictures. qrImageForString draws a text into a square picture with a transparent
 * quiet zone of three modules on each side. moduleSide and moduleRect give the geometry that the
 * pixel checks sample at module centres. QrCodeReader::decode turns a picture back into text or
 * nothing. RelativeQrPayload::read then decides whether that text is a card, and it keeps only uid
 * and signtext for the request built by RelationRequests::addRelative.
 */
#include "circle/QRCodeGenerator.h"
#include "circle/QrCodeReader.h"
#include "circle/RelationRequests.h"
#include "circle/RelativeQrPayload.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// QPointF::toPoint rounds to the nearest pixel. Module 0's centre at 3.5 × 200/31 ≈ 22.6 therefore
// samples pixel 23, which lies inside that module's span of about 19.4 to 25.8.
QColor pixelOf(const QImage &image, const QPointF &point)
{
    return image.pixelColor(point.toPoint());
}

TEST(QRCodeGenerator, ACardTextSurvivesDrawingAndReadingBack)
{
    // The millisecond time is cut to whole seconds in the card's signtext, as the user-123 card
    // test shows, so only the seconds part of the time reaches the drawn text.
    const QString text = QString::fromUtf8(RelativeQrPayload::text(10001, 1'781'000'000'123));
    const QImage transparent = QRCodeGenerator::qrImageForString(text, 200);
    ASSERT_EQ(transparent.size(), QSize(200, 200));
    // The quiet zone is three modules wide, far more than one pixel at this size, so pixel (1,1)
    // always falls in it.
    EXPECT_EQ(pixelOf(transparent, {1, 1}).alpha(), 0) << "the quiet zone stays transparent";
    EXPECT_EQ(QrCodeReader::decode(transparent), text) << "read from the transparent picture itself";

    // ... and from the PNG file the card is shared as.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the alpha channel, so the reloaded picture still has its transparent quiet zone
    // and light modules, and the reader must cope with them after a file round trip too.
    ASSERT_TRUE(transparent.save(&buffer, "PNG"));
    EXPECT_EQ(QrCodeReader::decode(QImage::fromData(png, "PNG")), text);
}

TEST(QRCodeGenerator, ModulesOfA25ModuleSymbolStartThreeModulesIn)
{
    // 20 lower-case bytes (no alphanumeric run) at level L need version 2: 25 modules a row.
    const QImage image = QRCodeGenerator::qrImageForString(QStringLiteral("abcdefghijklmnopqrst"), 200);
    const qreal side = QRCodeGenerator::moduleSide(25, 200);
    // 31 is the 25 modules plus three quiet modules on each side, so one module is 200/31 ≈ 6.45
    // pixels.
    EXPECT_DOUBLE_EQ(side, 200.0 / 31.0);
    const QRectF first = QRCodeGenerator::moduleRect(0, 0, 25, 200);
    // Module (0,0) starts after the quiet zone, at 3 × 6.45 ≈ 19.35 pixels.
    EXPECT_DOUBLE_EQ(first.left(), 3 * side);
    EXPECT_DOUBLE_EQ(first.top(), 3 * side);
    // The finder pattern's corner module is dark, the module just before it light.
    EXPECT_EQ(pixelOf(image, first.center()), QColor(Qt::black));
    // Column −1 lies in the quiet zone: its centre at 2.5 × 6.45 ≈ 16.1 pixels must have alpha 0,
    // not be white.
    EXPECT_EQ(pixelOf(image, QRCodeGenerator::moduleRect(-1, 0, 25, 200).center()).alpha(), 0);
    // Its last dark column is module 6, the separator (module 7) light.
    EXPECT_EQ(pixelOf(image, QRCodeGenerator::moduleRect(6, 0, 25, 200).center()), QColor(Qt::black));
    // Light modules inside the symbol are left transparent as well, like the quiet zone.
    EXPECT_EQ(pixelOf(image, QRCodeGenerator::moduleRect(7, 0, 25, 200).center()).alpha(), 0);
    // The last module of the row ends 3 modules before the edge.
    EXPECT_NEAR(QRCodeGenerator::moduleRect(24, 0, 25, 200).right(), 200 - 3 * side, 1e-9);
}

TEST(QRCodeGenerator, DrawsNothingForAnEmptyText)
{
    // An empty text gives a null QImage instead of a symbol for an empty string.
    EXPECT_TRUE(QRCodeGenerator::qrImageForString(QString(), 200).isNull());
}

TEST(QrScan, APictureWithoutACodeReadsNothing)
{
    QImage blank(300, 300, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // Both a blank transparent picture and a null image give a result that tests false.
    EXPECT_FALSE(QrCodeReader::decode(blank));
    EXPECT_FALSE(QrCodeReader::decode(QImage()));
}

// EAN-13 by its published encoding tables: another symbology is read as
// text too (the result page then refuses it as no card).
QImage ean13(const QString &digits)
{
    static const char *l[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *g[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
    // The first digit is not drawn as bars. It picks a parity row, and that row says for each of
    // digits 1 to 6 whether its seven bits come from l or from g.
    static const char *parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // Start guard. With seven bits per digit, the guards of 3 + 5 + 3 bits and twelve drawn digits
    // make 95 bits in all.
    QString bits = QStringLiteral("101");
    const int first = digits[0].digitValue();
    for (int i = 1; i <= 6; ++i) {
        const int d = digits[i].digitValue();
        bits += QLatin1String(parity[first][i - 1] == 'L' ? l[d] : g[d]);
    }
    bits += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i) {
        // Right-hand digits take their l pattern with every bit inverted.
        QString right = QLatin1String(l[digits[i].digitValue()]);
        for (QChar &c : right)
            c = c == u'0' ? u'1' : u'0';
        bits += right;
    }
    bits += QStringLiteral("101");
    constexpr int kBar = 3;
    // A margin of ten bars on each side: for 95 bits the picture is (95 + 20) × 3 = 345 pixels
    // wide. RGB32 keeps the background opaque white, unlike the QR pictures.
    QImage image((bits.size() + 20) * kBar, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < bits.size(); ++i) {
        // Each 1 bit becomes a black bar 3 pixels wide and 100 high, starting 10 pixels down. Each
        // 0 bit stays white.
        if (bits[i] == u'1')
            painter.fillRect((i + 10) * kBar, 10, kBar, 100, Qt::black);
    }
    return image;
}

TEST(QrScan, ABarCodeOfAnotherSymbologyIsPassedOnAsText)
{
    // The reader returns the digits of this other symbology as plain text. read then refuses the
    // text because it is no JSON object with a uid.
    const auto text = QrCodeReader::decode(ean13(QStringLiteral("4006381333931")));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("4006381333931"));
    EXPECT_FALSE(RelativeQrPayload::read(*text));
}

TEST(QRCodeGenerator, TheCardTextOfUser123)
{
    const QByteArray text = RelativeQrPayload::text(123, 1'781'000'000'999);
    // The card is indented JSON, hence the line feed. It holds uid as a string and signtext in
    // seconds: 1'781'000'000'999 ms becomes "1781000000", and the last 999 ms are dropped.
    EXPECT_TRUE(text.contains('\n')) << "written indented";
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(object, (QJsonObject{{"uid", "123"}, {"signtext", "1781000000"}}));
}

TEST(QrScan, OnlyACardWithADecimalUidOffersRequests)
{
    struct Case
    {
        const char *label;
        QString scanned;
        std::optional<QString> uid;
    };
    const Case cases[] = {
        {"a card", QStringLiteral(R"({"uid":"123","signtext":"5"})"), QStringLiteral("123")},
        {"a uid written as a number", QStringLiteral(R"({"uid":123})"), QStringLiteral("123")},
        {"no JSON", QStringLiteral("http://example.com/"), std::nullopt},
        {"a JSON array", QStringLiteral(R"(["123"])"), std::nullopt},
        {"no uid", QStringLiteral(R"({"signtext":"5"})"), std::nullopt},
        {"a uid with &", QStringLiteral(R"({"uid":"12&touserid=1"})"), std::nullopt},
        {"a negative uid", QStringLiteral(R"({"uid":"-5"})"), std::nullopt},
        // The whole string is the uid: a line feed after the digits is no part of it.
        {"a uid ending in a line feed", QStringLiteral(R"({"uid":"122\n"})"), std::nullopt},
        // Numbers are read as 64-bit integers, exactly above 2^53 too.
        {"a number above 2^53", QStringLiteral(R"({"uid":9007199254740993})"), QStringLiteral("9007199254740993")},
        {"the largest number", QStringLiteral(R"({"uid":9223372036854775807})"),
         QStringLiteral("9223372036854775807")},
        {"a number past 64 bits", QStringLiteral(R"({"uid":9223372036854775808})"), std::nullopt},
        {"a fraction", QStringLiteral(R"({"uid":12.5})"), std::nullopt},
        {"a negative number", QStringLiteral(R"({"uid":-5})"), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto read = RelativeQrPayload::read(c.scanned);
        EXPECT_EQ(read.has_value(), c.uid.has_value()) << c.label;
        // Comparing the compact JSON shows that a uid written as a number stays a number in
        // requestBody and a string stays a string, and that signtext is carried when present.
        if (read && c.uid) {
            EXPECT_EQ(read->uid, *c.uid) << c.label;
            // The request hands the uid on as the card wrote it.
            EXPECT_EQ(QJsonDocument(read->requestBody).toJson(QJsonDocument::Compact),
                      QJsonDocument::fromJson(c.scanned.toUtf8()).toJson(QJsonDocument::Compact))
                << c.label;
        }
    }
}

TEST(QrScan, TheRelativeRequestCarriesUidAndSignTextOnly)
{
    // The extra admin key must not reach the request body, and addRelative sends exactly that
    // body.
    const auto read = RelativeQrPayload::read(QStringLiteral(R"({"uid":"77","signtext":"9","admin":1})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->requestBody, (QJsonObject{{"uid", "77"}, {"signtext", "9"}}));
    const HttpRequest request = RelationRequests::addRelative(read->requestBody);
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), read->requestBody);
}

} // namespace
