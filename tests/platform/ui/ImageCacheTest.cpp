#include "platform/core/Clock.h"
#include "platform/core/ManualTime.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/URLImageView.h"
#include "sim/servicehost/EndlessChunkedPeer.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray png(const QColor &colour, int side = 8)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QPixmap placeholder()
{
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::gray);
    return pixmap;
}

QColor shown(const URLImageView &view) { return view.image().toImage().pixelColor(0, 0); }

// Avatars served by the simulated service host, as after an avatar upload.
class ImageCacheTest : public testing::Test
{
protected:
    ImageCacheTest()
    {
        EXPECT_TRUE(host.listen());
        host.state().files.insert(QStringLiteral("header/10001_header_1.jpg"), png(Qt::red));
        host.state().files.insert(QStringLiteral("header/10002_header_1.jpg"), png(Qt::blue));
        host.state().files.insert(QStringLiteral("header/notes.txt"), QByteArray("not a picture"));
    }

    QUrl avatar(const char *name) const { return QUrl(host.urlFor(QStringLiteral("header/") + name)); }

    int requestsFor(const QUrl &url) const
    {
        int n = 0;
        for (const SimRequest &request : host.requests())
            n += QStringLiteral("/") + request.path == url.path();
        return n;
    }

    bool loaded(const URLImageView &view)
    {
        return TestEnvironment::waitUntil([&] { return !view.isLoading(); });
    }

    ServiceHostSim host;
};

} // namespace

TEST_F(ImageCacheTest, ASecondViewIsServedFromTheCacheWithoutASecondRequest)
{
    const QUrl url = avatar("10001_header_1.jpg");
    URLImageView first;
    first.setImageWithURL(url, placeholder());
    EXPECT_EQ(shown(first), QColor(Qt::gray)) << "the placeholder until the download ends";
    ASSERT_TRUE(loaded(first));
    EXPECT_EQ(shown(first), QColor(Qt::red));

    URLImageView second;
    second.setImageWithURL(url, placeholder());
    EXPECT_FALSE(second.isLoading());
    EXPECT_EQ(shown(second), QColor(Qt::red)) << "an image already held shows at once";
    TestEnvironment::processEvents();
    EXPECT_EQ(requestsFor(url), 1);
}

TEST_F(ImageCacheTest, ViewsAskingAtOnceShareOneDownload)
{
    const QUrl url = avatar("10001_header_1.jpg");
    URLImageView a, b, c;
    for (URLImageView *view : {&a, &b, &c})
        view->setImageWithURL(url, placeholder());
    ASSERT_TRUE(loaded(a) && loaded(b) && loaded(c));
    for (URLImageView *view : {&a, &b, &c})
        EXPECT_EQ(shown(*view), QColor(Qt::red));
    EXPECT_EQ(requestsFor(url), 1);
}

TEST_F(ImageCacheTest, AFailedOrUndecodableAnswerKeepsThePlaceholderAndIsNotKept)
{
    for (const char *name : {"missing.jpg", "notes.txt"}) {
        SCOPED_TRACE(name);
        const QUrl url = avatar(name);
        URLImageView view;
        view.setImageWithURL(url, placeholder());
        ASSERT_TRUE(loaded(view));
        EXPECT_EQ(shown(view), QColor(Qt::gray));
        EXPECT_TRUE(ImageLoader::sharedLoader().cachedImage(url).isNull());

        URLImageView again;
        again.setImageWithURL(url, placeholder());
        ASSERT_TRUE(loaded(again));
        EXPECT_EQ(requestsFor(url), 2) << "a failure is asked for again";
    }
}

TEST_F(ImageCacheTest, AViewGivenAnotherAddressShowsOnlyTheLatestPicture)
{
    // A reused cell's avatar view: the first user's picture arrives after the
    // view has moved on to the second user, whose picture is held already.
    URLImageView earlier;
    earlier.setImageWithURL(avatar("10002_header_1.jpg"));
    ASSERT_TRUE(loaded(earlier));

    URLImageView view;
    view.setImageWithURL(avatar("10001_header_1.jpg"), placeholder());
    view.setImageWithURL(avatar("10002_header_1.jpg"), placeholder());
    EXPECT_EQ(shown(view), QColor(Qt::blue));
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return !ImageLoader::sharedLoader().isLoading(avatar("10001_header_1.jpg")); }));
    TestEnvironment::processEvents();
    EXPECT_EQ(shown(view), QColor(Qt::blue));

    view.setImage(placeholder());
    EXPECT_FALSE(view.imageURL().isValid()) << "a plain image forgets the address";
}

TEST_F(ImageCacheTest, TheDiskCacheInLibraryCachesOutlivesARestartForAWeek)
{
    const QDateTime start(QDate(2024, 5, 10), QTime(12, 0), QTimeZone("Asia/Shanghai"));
    Clock::setFixed(start);
    const QUrl url = avatar("10001_header_1.jpg");
    URLImageView view;
    view.setImageWithURL(url, placeholder());
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(ImageLoader::sharedLoader().diskCacheDirectory().startsWith(Sandbox::library() + "/Caches"));
    EXPECT_FALSE(QDir(ImageLoader::sharedLoader().diskCacheDirectory()).isEmpty());

    ImageLoader::resetForTesting(); // the app starts again: nothing in memory
    Clock::setFixed(start.addDays(6));
    URLImageView after;
    after.setImageWithURL(url, placeholder());
    EXPECT_EQ(shown(after), QColor(Qt::red));
    EXPECT_EQ(requestsFor(url), 1);

    ImageLoader::resetForTesting();
    Clock::setFixed(start.addDays(8));
    URLImageView stale;
    stale.setImageWithURL(url, placeholder());
    EXPECT_TRUE(stale.isLoading()) << "a picture older than a week is fetched again";
    ASSERT_TRUE(loaded(stale));
    EXPECT_EQ(requestsFor(url), 2);
}

// Picture addresses come from the host: a peer that never stops sending, or
// sends a picture larger than the cap, costs the app no more than the cap.
TEST_F(ImageCacheTest, AnEndlessPictureIsGivenUpAtTheCapAndShowsThePlaceholder)
{
    // The peer stops by itself long after the cap, so the test ends either way.
    EndlessChunkedPeer peer(ImageLoader::kMaxBodyBytes + 96 * 1024 * 1024);
    ASSERT_TRUE(peer.listen());
    URLImageView view;
    view.setImageWithURL(peer.url(), placeholder());
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(shown(view), QColor(Qt::gray));
    // What the peer got out: the cap, and what the sockets' buffers hold.
    EXPECT_LT(peer.sent(), ImageLoader::kMaxBodyBytes + 32 * 1024 * 1024);
}

TEST_F(ImageCacheTest, APictureAnnouncedOrArrivingOverTheCapIsRefused)
{
    // A true picture a little over the cap (a bitmap is not compressed).
    QImage picture(1200, 1200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray big;
    QBuffer buffer(&big);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    ASSERT_GT(big.size(), ImageLoader::kMaxBodyBytes);
    host.state().files.insert(QStringLiteral("header/big.bmp"), big);

    const QUrl url = avatar("big.bmp");
    URLImageView view;
    view.setImageWithURL(url, placeholder());
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(shown(view), QColor(Qt::gray));
    EXPECT_TRUE(ImageLoader::sharedLoader().cachedImage(url).isNull());
}

TEST_F(ImageCacheTest, ALoadThatHasNotEndedByItsDeadlineIsGivenUp)
{
    // The picture trickles in, never silent for long, so only the deadline
    // of the whole load ends it.
    ManualTime time;
    SimConnectionOptions drip;
    drip.dripBytes = 8;
    drip.dripIntervalMs = 20;
    host.setConnectionOptions(drip);
    const QUrl url = avatar("10001_header_1.jpg");
    URLImageView view;
    view.setImageWithURL(url, placeholder());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return requestsFor(url) == 1; }));
    time.advance(ImageLoader::kDeadlineMs - 1);
    TestEnvironment::processEvents();
    EXPECT_TRUE(view.isLoading());
    time.advance(1);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(shown(view), QColor(Qt::gray));
}

// A host that keeps connections alive closes one left idle with a 408 of
// its own, unasked; Qt reads it as the answer to the next request written
// on that connection, which the host, gone, never read. Such a picture is
// asked once more on a new connection; a 408 to that one ends the load.
TEST_F(ImageCacheTest, APictureAskedOnAConnectionTheHostClosedIdleIsAskedAgainAndShown)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    // Long enough for a request on a new connection to come whole in time on
    // a loaded machine.
    options.requestWaitMs = 500;
    host.setConnectionOptions(options);
    const auto load = [&](const char *name) {
        URLImageView view;
        view.setImageWithURL(avatar(name), placeholder());
        EXPECT_TRUE(loaded(view));
        return shown(view);
    };
    host.preload(QStringLiteral("header/late.jpg"), QString(), SimReply::text("request not complete in time", 408));
    EXPECT_EQ(load("late.jpg"), QColor(Qt::gray));
    EXPECT_EQ(requestsFor(avatar("late.jpg")), 2) << "a 408 to the request itself: asked once more, then given up";

    EXPECT_EQ(load("10002_header_1.jpg"), QColor(Qt::blue));
    const qsizetype idleClosed = host.idleClosedCount();
    // The connection the blue picture left idle has had its 408.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.idleClosedCount() > idleClosed; }));
    EXPECT_EQ(load("10001_header_1.jpg"), QColor(Qt::red));
    EXPECT_EQ(requestsFor(avatar("10001_header_1.jpg")), 1) << "the host read it once";
}

TEST_F(ImageCacheTest, OnlyHttpAndHttpsAddressesAreFetched)
{
    // A picture on the phone's own disk, which a host-given address must not reach.
    const QString path = Sandbox::documents() + QStringLiteral("/private.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(Qt::green));
    file.close();
    const QUrl good = avatar("10001_header_1.jpg");
    QUrl secure = good;
    secure.setScheme(QStringLiteral("HTTPS"));
    EXPECT_TRUE(ImageLoader::isFetchable(good));
    EXPECT_TRUE(ImageLoader::isFetchable(secure));
    for (const QString &address : {QUrl::fromLocalFile(path).toString(), QStringLiteral("file://localhost") + path,
                                   QStringLiteral("qrc:/images/avatar.png"), QStringLiteral("ftp://127.0.0.1/a.png"),
                                   QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(Qt::green).toBase64()),
                                   QStringLiteral("http:///a.png")}) {
        SCOPED_TRACE(address.left(60).toStdString());
        const QUrl url(address);
        EXPECT_FALSE(ImageLoader::isFetchable(url));
        URLImageView view;
        view.setImageWithURL(url, placeholder());
        EXPECT_FALSE(view.isLoading());
        TestEnvironment::processEvents();
        EXPECT_EQ(shown(view), QColor(Qt::gray));
        EXPECT_TRUE(ImageLoader::sharedLoader().cachedImage(url).isNull());
    }
}
