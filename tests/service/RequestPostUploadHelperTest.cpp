/*
 * Tests RequestPostUploadHelper, which builds a multipart/form-data body around one fixed boundary
 * and posts it to the simulated host. Bodies are compared byte for byte and also parsed back. This
 * shows that field values, names and picture bytes cannot add parts, and that line breaks in names
 * make the upload fail before anything is sent. Pictures are read from files in the sandbox
 * documents folder and sent as PNG, shrunk when they exceed HttpRequest::kMaxPictureBytes.
 * Unreadable files, time-outs, error statuses and non-JSON replies all reach the caller's
 * completion.
 */
#include "platform/core/Sandbox.h"
#include "service/RequestPostUploadHelper.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimMultipart.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The expected header of the file part, compared byte for byte, with the content type list exactly
// as the helper writes it.
const QByteArray kPictureHeader = "Content-Disposition: form-data; name=\"file\"; filename=\"7_header_1.jpg\"\r\n"
                                  "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n";
const QByteArray kBoundaryLine = "--0xKhTmLbOuNdArY\r\n";
// The closing delimiter begins with the line break that ends the part before it, and it has no
// trailing line break.
const QByteArray kClosing = "\r\n--0xKhTmLbOuNdArY--";
const QString kFileName = QStringLiteral("7_header_1.jpg");

class RequestPostUploadHelperTest : public ServiceHostTest
{
protected:
    // A small JPEG file, as the avatar page stores it.
    QString jpegFile()
    {
        // A 4 by 3 picture lets the upload test check later that the decoded upload kept its
        // dimensions.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = Sandbox::documents() + QStringLiteral("/selfPhoto.jpg");
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    HttpResult upload(const QUrl &url, const RequestPostUploadHelper::Fields &fields, const QString &path)
    {
        auto slot = std::make_shared<std::optional<HttpResult>>();
        RequestPostUploadHelper::postRequestWithURL(url, fields, path, kFileName, nullptr,
                                                    [slot](const HttpResult &result) { *slot = result; });
        // If the wait gives up, the expectation fails and value_or returns a default HttpResult,
        // so the caller's checks fail plainly.
        EXPECT_TRUE(waitFor(slot));
        return slot->value_or(HttpResult());
    }

    QUrl avatarUrl() const
    {
        // No method parameter is added, so the request target becomes
        // /FileUpload.action.do?qzuserid=7, as the upload test expects.
        return ServiceRequest::addressWithoutMethod(QStringLiteral("FileUpload.action.do"),
                                                    {{QStringLiteral("qzuserid"), QStringLiteral("7")}});
    }
};

TEST_F(RequestPostUploadHelperTest, BodyIsByteExact)
{
    // The picture's bytes are checked on their own below; here they stand
    // as a fixed marker so that the frame around them is compared whole.
    const QByteArray picture = "<png>";
    struct Case
    {
        const char *label;
        RequestPostUploadHelper::Fields fields;
        bool withPicture;
        QByteArray expected;
    };
    // Each part is a boundary line, its disposition, a blank line and the content. The CRLF that
    // ends a field's content also starts the next boundary line. With nothing to send, the body is
    // only the closing delimiter without its leading line break. Non-ASCII field names and values
    // are expected as UTF-8.
    const Case cases[] = {
        {"fields and picture",
         {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("名"), QStringLiteral("值")}},
         true,
         kBoundaryLine + "Content-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" + kBoundaryLine
             + QStringLiteral("Content-Disposition: form-data; name=\"名\"\r\n\r\n值\r\n").toUtf8() + kBoundaryLine
             + kPictureHeader + picture + kClosing},
        {"picture only: the body opens with the file part", {}, true,
         kBoundaryLine + kPictureHeader + picture + kClosing},
        {"fields only: no file part", {{QStringLiteral("k"), QStringLiteral("v")}}, false,
         kBoundaryLine + "Content-Disposition: form-data; name=\"k\"\r\n\r\nv" + kClosing},
        {"nothing", {}, false, "--0xKhTmLbOuNdArY--"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RequestPostUploadHelper::multipartImagePost(
                      c.fields, kFileName, c.withPicture ? std::optional<QByteArray>(picture) : std::nullopt)
                      .body(),
                  c.expected);
    }
}

TEST_F(RequestPostUploadHelperTest, NoNameOrContentCanAddAPart)
{
    // The value carries a boundary and a complete qzuserid part. Counting two parts after parsing
    // shows it stayed inside the field's content.
    const QString smuggled = QStringLiteral("1\r\n--0xKhTmLbOuNdArY\r\n"
                                            "Content-Disposition: form-data; name=\"qzuserid\"\r\n\r\n99");
    struct Case
    {
        const char *label;
        RequestPostUploadHelper::Fields fields;
        QString fileName;
        QByteArray picture;
        qsizetype partCount;
        QByteArray firstDisposition;
    };
    // Quotes in names come out as %22 and a backslash as %5C, so neither can close the quoted name
    // early.
    const Case cases[] = {
        {"a value holding the boundary and a part", {{QStringLiteral("a"), smuggled}}, kFileName, "<png>",
         2, "form-data; name=\"a\""},
        {"picture bytes holding the boundary", {}, kFileName, "\r\n--0xKhTmLbOuNdArY--\r\n", 1,
         "form-data; name=\"file\"; filename=\"7_header_1.jpg\""},
        {"a quote in a field name", {{QStringLiteral("a\"; name=\"qzuserid"), QStringLiteral("1")}}, kFileName,
         "<png>", 2, "form-data; name=\"a%22; name=%22qzuserid\""},
        {"a quote and a backslash in the file name", {}, QStringLiteral("x\\\"; name=\"qzuserid"), "<png>",
         1, "form-data; name=\"file\"; filename=\"x%5C%22; name=%22qzuserid\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const MultipartFormData form = RequestPostUploadHelper::multipartImagePost(c.fields, c.fileName, c.picture);
        ASSERT_TRUE(form.isValid());
        // Parsing with the boundary taken from the content type splits the body the way a
        // receiving host would.
        const auto parts = SimMultipart::parse(form.body(), SimMultipart::boundaryOf(form.contentType()));
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->size(), c.partCount);
        EXPECT_EQ(parts->first().headers.first().second, c.firstDisposition);
        // The picture is always the last part and comes back unchanged, even when its bytes
        // contain the closing delimiter.
        EXPECT_EQ(parts->last().data, c.picture);
        if (!c.fields.isEmpty()) {
            EXPECT_EQ(parts->first().data, c.fields.first().second.toUtf8());
        }
    }
}

TEST_F(RequestPostUploadHelperTest, ALineBreakInANameIsRefusedAndNothingIsSent)
{
    const QString picture = jpegFile();
    // A CR or LF in a field name or in the file name would start a new header line; each of these
    // is refused before any connection is made.
    const std::pair<RequestPostUploadHelper::Fields, QString> cases[] = {
        {{{QStringLiteral("a\r\nX-Injected: 1"), QStringLiteral("1")}}, kFileName},
        {{}, QStringLiteral("x.jpg\nContent-Type: text/plain")},
        {{}, QStringLiteral("x.jpg\r")},
    };
    for (const auto &[fields, fileName] : cases) {
        SCOPED_TRACE(fileName.toStdString());
        auto slot = std::make_shared<std::optional<HttpResult>>();
        RequestPostUploadHelper::postRequestWithURL(avatarUrl(), fields, picture, fileName, nullptr,
                                                    [slot](const HttpResult &result) { *slot = result; });
        ASSERT_TRUE(waitFor(slot));
        EXPECT_EQ(slot->value().error, HttpResult::Error::NotSent);
        EXPECT_TRUE(slot->value().errorText.contains(QStringLiteral("line break")));
    }
    // Checked once after all cases: none of the refused uploads reached the host.
    EXPECT_TRUE(host.requests().isEmpty());
}

TEST_F(RequestPostUploadHelperTest, SendsAJpegAsPngWithHeadersThatMatchTheBody)
{
    // The file on disk is a JPEG, yet the body carries a PNG, as the checks below show.
    const HttpResult result = upload(avatarUrl(), {}, jpegFile());
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();

    const SimRequest request = host.requests().value(0);
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.target, "/FileUpload.action.do?qzuserid=7");
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    // Content-Length must equal the size of the body actually sent and must appear exactly once.
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));
    EXPECT_EQ(std::count_if(request.headers.cbegin(), request.headers.cend(),
                            [](const auto &header) { return header.first.toLower() == "content-length"; }),
              1);

    const QByteArray prefix = kBoundaryLine + kPictureHeader;
    ASSERT_TRUE(request.body.startsWith(prefix));
    ASSERT_TRUE(request.body.endsWith(kClosing));
    // The picture bytes are whatever lies between the fixed prefix and the closing delimiter.
    const QByteArray picture = request.body.mid(prefix.size(), request.body.size() - prefix.size() - kClosing.size());
    EXPECT_TRUE(picture.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage decoded = QImage::fromData(picture, "PNG");
    // Re-encoding keeps the 4 by 3 size of the saved JPEG.
    EXPECT_EQ(decoded.size(), QSize(4, 3));

    // The simulated host keeps the avatar where the app later loads it from.
    const HttpResult stored = [&] {
        HttpRequest get = HttpRequest::get(ServiceRequest::address(QStringLiteral("header/") + kFileName));
        get.expectsJsonObject = false;
        return await(get);
    }();
    EXPECT_EQ(stored.body, picture);
}

// A screen-sized photo of a dense phone screen can encode to more than the
// app's image loader takes; what goes up is made smaller until it fits, and
// a picture that fits goes up at its own size.
TEST_F(RequestPostUploadHelperTest, APictureOverTheLoadersLimitGoesUpSmallerAndOneWithinItAsItIs)
{
    // Noise does not compress: 1500 x 1500 encodes to about 6.5 MB as PNG.
    QImage noisy(1500, 1500, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same oversized file, on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    const QString path = Sandbox::documents() + QStringLiteral("/noisy.png");
    ASSERT_TRUE(noisy.save(path, "PNG"));
    // Precondition: the source file is over the limit, so pictureBytes has to shrink it.
    ASSERT_GT(QFileInfo(path).size(), HttpRequest::kMaxPictureBytes);

    const std::optional<QByteArray> bytes = RequestPostUploadHelper::pictureBytes(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_LE(bytes->size(), HttpRequest::kMaxPictureBytes);
    const QImage sent = QImage::fromData(*bytes, "PNG");
    ASSERT_FALSE(sent.isNull());
    // The shrunk picture stays square, and its side is more than half of 1500 but less than 1500.
    // So the scaling was neither skipped nor overdone.
    EXPECT_EQ(sent.width(), sent.height());
    EXPECT_LT(sent.width(), 1500);
    EXPECT_GT(sent.width(), 750);

    const QImage small = noisy.copy(0, 0, 300, 200);
    // A 300 by 200 cut of the same noise is within the limit and comes back at its own size.
    EXPECT_EQ(QImage::fromData(RequestPostUploadHelper::encodedImage(small), "PNG").size(), QSize(300, 200));
}

TEST_F(RequestPostUploadHelperTest, UnreadablePictureIsReportedAndNothingIsSent)
{
    QFile notAPicture(Sandbox::documents() + QStringLiteral("/broken.jpg"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not an image");
    notAPicture.close();
    // A file holding text and a file that does not exist both end as NotSent.
    for (const QString &path : {notAPicture.fileName(), Sandbox::documents() + QStringLiteral("/missing.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        const HttpResult result = upload(avatarUrl(), {}, path);
        EXPECT_EQ(result.error, HttpResult::Error::NotSent);
    }
    // Events are processed first, so a send queued by either call would have reached the host
    // before the check.
    TestEnvironment::processEvents();
    EXPECT_TRUE(host.requests().isEmpty());
}

TEST_F(RequestPostUploadHelperTest, FailuresReachTheCaller)
{
    // Only the upload's own 10-second time-out is shortened.
    HttpClient::setTimeoutPolicy([](int ms) { return ms == ServiceRequest::kUploadTimeoutMs ? 100 : 60000; });
    const QString picture = jpegFile();
    // The hang meets the 100 ms upload time-out, a 500 is reported as HttpStatus, and a 200 with a
    // non-JSON body as NotJson.
    const std::pair<SimReply, HttpResult::Error> faults[] = {
        {SimReply::hanging(), HttpResult::Error::TimedOut},
        {SimReply::text("Internal error", 500), HttpResult::Error::HttpStatus},
        {SimReply::text("OK"), HttpResult::Error::NotJson},
    };
    for (const auto &[reply, error] : faults) {
        // An empty method preloads the upload address itself, which carries no method parameter.
        host.preload(QStringLiteral("FileUpload.action.do"), QString(), reply);
        EXPECT_EQ(upload(avatarUrl(), {}, picture).error, error);
    }
}

TEST_F(RequestPostUploadHelperTest, SaveImageStaysInDocuments)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The expected path shows the leading ../ is dropped, so the file lands directly in documents.
    const QString path = RequestPostUploadHelper::saveImage(image, QStringLiteral("../outside.jpg"));
    EXPECT_EQ(path, Sandbox::documents() + QStringLiteral("/outside.jpg"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is written as PNG, whatever its .jpg name says.
    EXPECT_TRUE(saved.readAll().startsWith("\x89PNG"));
}

} // namespace
