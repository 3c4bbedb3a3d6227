/*
 * Opens ShoppingMallViewController pages under each flag and checks what they request from the
 * simulated host, the title and text shown, the web view's layout, and how links, pictures and
 * stylesheets that point elsewhere are handled. The open helper pushes a page with a flag and
 * waits until its web view stops loading, so every check runs on a finished load. The device
 * record in CurrentDeviceInfo and the value in LastWatch feed the request's query, so each case
 * sets both before opening. BrowserRecorder takes over the system URL handlers in the link test to
 * show that no address goes outside the app.
 */
#include "account/ShoppingMallPage.h"
#include "account/pages/ShoppingMallViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/support/LocalFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QTextDocument>
#include <QTest>

namespace {

// Stands in for the system browser: keeps every address handed to it.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in arrival order. A non-empty list means some link was handed to
    // the system browser.
    QList<QUrl> opened;

public slots:
    // Must stay a slot, because QDesktopServices::setUrlHandler calls it by the name "open"
    // through the meta-object system.
    void open(const QUrl &url) { opened << url; }
};

class WebPages : public MyTabFixture
{
protected:
    ShoppingMallViewController *open(int flag)
    {
        auto *page = new ShoppingMallViewController;
        page->setFlag(flag);
        push(page);
        // Waits until the load ends, whether it succeeded or failed. A timeout is recorded, but
        // the page is still returned.
        EXPECT_TRUE(TestEnvironment::waitUntil([page] { return !page->webView()->isLoading(); }));
        return page;
    }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
};

TEST_F(WebPages, TitleAddressAndTextFollowTheFlagAndTheStoredDevice)
{
    const QVariantMap vt9{{"DeviceModel", "VT9"}, {"Mac", "F4A1B2C3D4E5"}};
    // Flags 0 and 7 open the same page as ShoppingMallWeChat. The help query names the model only
    // when the record has one, and the access page takes its MAC from LastWatch. Values are
    // percent-escaped, so V T&x=1 becomes V%20T%26x%3D1.
    const struct
    {
        const char *name;
        int flag;
        QVariant device;
        QVariant mac;
        const char *title;
        const char *path;
        QByteArray query;
        const char *shown;
    } cases[] = {
        {"help for the VT9", ShoppingMallHelp, vt9, "F4A1B2C3D4E5", "使用说明", "web/h5-help.jsp", "devicetype=VT9", "迅鹿嗒嗒手环"},
        {"shop", ShoppingMallShop, vt9, "F4A1B2C3D4E5", "迅鹿官方商城", "web/h5-index.jsp", "", "立即购买"},
        {"access page", ShoppingMallWeChat, vt9, "F4A1B2C3D4E5", "微信接入", "wx.do", "method=qr&mac=F4A1B2C3D4E5",
         "F4:A1:B2:C3:D4:E5"},
        {"flag 0", 0, vt9, "F4A1B2C3D4E5", "微信接入", "wx.do", "method=qr&mac=F4A1B2C3D4E5", "F4:A1:B2:C3:D4:E5"},
        {"flag 7", 7, vt9, "F4A1B2C3D4E5", "微信接入", "wx.do", "method=qr&mac=F4A1B2C3D4E5", "F4:A1:B2:C3:D4:E5"},
        {"help without a device", ShoppingMallHelp, {}, {}, "使用说明", "web/h5-help.jsp", "", "迅鹿智能设备"},
        {"help for a record without a model", ShoppingMallHelp, QVariantMap{{"Mac", "F4A1B2C3D4E5"}}, {}, "使用说明",
         "web/h5-help.jsp", "", "迅鹿智能设备"},
        {"access page without a bound device", ShoppingMallWeChat, {}, {}, "微信接入", "wx.do", "method=qr", "未找到设备"},
        {"values are escaped", ShoppingMallHelp, QVariantMap{{"DeviceModel", "V T&x=1"}}, "AB&CD", "使用说明",
         "web/h5-help.jsp", "devicetype=V%20T%26x%3D1", "迅鹿智能设备"},
        {"escaped MAC", ShoppingMallWeChat, {}, "AB&CD", "微信接入", "wx.do", "method=qr&mac=AB%26CD", "未找到设备"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are written in every case so that no device from an earlier case carries over.
        defaults().setObject(c.device, PreferenceKeys::CurrentDeviceInfo);
        defaults().setObject(c.mac, PreferenceKeys::LastWatch);
        // Clearing the log means only the requests from this open are counted.
        host.clearRequests();
        ShoppingMallViewController *page = open(c.flag);

        EXPECT_EQ(nav->navigationBar()->titleText(), QString::fromUtf8(c.title));
        // The page itself; its picture may come from the host too.
        QList<SimRequest> pages = host.requests();
        pages.removeIf([](const SimRequest &request) { return request.path.startsWith(QStringLiteral("web/pic/")); });
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages.first().path, QString::fromUtf8(c.path));
        // rawQuery is compared exactly as sent, so both escaping and parameter order are checked.
        EXPECT_EQ(pages.first().rawQuery, c.query);
        EXPECT_TRUE(page->webView()->toPlainText().contains(QString::fromUtf8(c.shown)))
            << page->webView()->toPlainText().toStdString();
        EXPECT_FALSE(tabs->tabBar()->isVisible());
        // Popping returns to the same base, so the next case pushes onto an unchanged stack.
        nav->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
}

TEST_F(WebPages, TheWebViewIsTheScreensWidthAndFiftyPointsTallerThanTheScreen)
{
    ShoppingMallViewController *page = open(ShoppingMallShop);
    EXPECT_EQ(page->webView()->geometry(), QRect(0, 0, Screen::width(), Screen::height() + 50));
    // Its text starts below the bars and ends at the screen's edge.
    EXPECT_EQ(page->webView()->contentInset(), QMargins(0, Screen::kTopBarsHeight, 0, 50));
}

TEST_F(WebPages, ThePageShowsTheTextAsServed)
{
    host.preload(QStringLiteral("web/h5-index.jsp"), QString(),
                 SimReply::text(QStringLiteral("<html><body><h1>限时特价</h1><p>手环 ¥99</p></body></html>").toUtf8()));
    ShoppingMallViewController *page = open(ShoppingMallShop);
    // toPlainText drops the markup, leaving the heading and the paragraph as two lines.
    EXPECT_EQ(page->webView()->toPlainText().trimmed(), QStringLiteral("限时特价\n手环 ¥99"));
}

TEST_F(WebPages, AFailedLoadLeavesTheViewEmptyWithoutAMessage)
{
    host.preload(QStringLiteral("web/h5-index.jsp"), QString(), SimReply::text("gone", 500));
    // A 500 reply must not produce an error message or a pop: the page stays on top with empty
    // text.
    ShoppingMallViewController *page = open(ShoppingMallShop);
    EXPECT_TRUE(page->webView()->toPlainText().isEmpty());
    EXPECT_EQ(nav->topViewController(), page);
}

// Taps the link whose text is `text`.
void tapLink(WebView *view, const QString &text)
{
    const QTextCursor found = view->document()->find(text);
    // An ASSERT in a void helper returns only from the helper, and the calling test carries on.
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside = found;
    // The click goes one character inside the match, at the centre of that character's cursor
    // rectangle, so it lands on the link text and not at its edge. The mouse is moved there first,
    // as a real pointer would be.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = view->cursorRect(inside).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A tapped http or https link loads inside the view; other schemes do
// nothing; nothing goes to the system browser.
TEST_F(WebPages, HttpLinksLoadInsideTheViewAndOthersDoNothing)
{
    BrowserRecorder browser;
    // Every scheme the page could hand off is routed to the recorder, so any attempt to open a
    // link outside the app is caught.
    for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "tel"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    host.preload(QStringLiteral("web/h5-index.jsp"), QString(),
                 SimReply::text("<p><a href=\"/item/2\">relative</a></p>"
                                "<p><a href=\"file:///etc/passwd\">file</a></p>"
                                "<p><a href=\"javascript:alert(1)\">script</a></p>"
                                "<p><a href=\"mailto:a@b.example\">mail</a></p>"));
    host.preload(QStringLiteral("item/2"), QString(), SimReply::text("<p>second page</p>"));
    ShoppingMallViewController *page = open(ShoppingMallShop);
    WebView *view = page->webView();
    // Each non-http link is tapped in turn. The view must not start a load and must keep showing
    // the first page.
    for (const char *text : {"file", "script", "mail"}) {
        SCOPED_TRACE(text);
        tapLink(view, QString::fromLatin1(text));
        TestEnvironment::processEvents();
        EXPECT_FALSE(view->isLoading());
        EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("relative")));
    }
    tapLink(view, QStringLiteral("relative"));
    ASSERT_TRUE(TestEnvironment::waitUntil([view] { return view->toPlainText().contains(QStringLiteral("second page")); }));
    // The relative href resolves against the host, so the view's address becomes the host's item/2
    // URL.
    EXPECT_EQ(view->url(), QUrl(host.urlFor("item/2")));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(browser.opened.isEmpty()) << "nothing leaves the app";
    // Restores the default handlers for the tests that follow.
    for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "tel"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// The instructions page's picture comes through the image loader and shows;
// a picture from a file of this machine is never read.
TEST_F(WebPages, TheInstructionsPagesPictureShowsAndAFilePictureIsNotRead)
{
    defaults().setObject(QVariantMap{{"DeviceModel", "VT9"}}, PreferenceKeys::CurrentDeviceInfo);
    ShoppingMallViewController *page = open(ShoppingMallHelp);
    WebView *view = page->webView();
    const QUrl picture(QStringLiteral("pic/help.png"));
    // A blank pixel stands in until the picture arrives.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        // Polling for a width above 1 skips the one-pixel placeholder. The check below then
        // requires the real width of 96.
        return view->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().width() > 1;
    })) << "the help picture arrived";
    EXPECT_EQ(view->document()->resource(QTextDocument::ImageResource, picture).value<QImage>().width(), 96);
    // The picture was fetched from the host under web/pic/, not read from disk.
    EXPECT_FALSE(host.requestsTo("web/pic/help.png", QString()).isEmpty());

    const QString secret = QDir(Sandbox::documents()).filePath(QStringLiteral("secret.png"));
    // A real 4×4 image is written, so if the view did read the file, its resource would have
    // exactly that size.
    QImage(4, 4, QImage::Format_RGB32).save(secret);
    host.preload(QStringLiteral("web/h5-index.jsp"), QString(),
                 SimReply::text(QStringLiteral("<p><img src=\"file://%1\">shop</p>").arg(secret).toUtf8()));
    // Pops the help page so the shop page opens with the preloaded HTML.
    nav->popViewControllerAnimated(false);
    ShoppingMallViewController *shop = open(ShoppingMallShop);
    TestEnvironment::processEvents();
    const QVariant shown = shop->webView()->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret));
    // The resource is checked both as raw bytes and as a decoded image, and neither may carry the
    // file.
    EXPECT_TRUE(shown.value<QByteArray>().isEmpty()) << "the file was not read";
    EXPECT_NE(shown.value<QImage>().size(), QSize(4, 4)) << "the file was not read";
}

// A page from the host that names files of this machine, as pictures (by
// path, by a name relative to the working folder, by a file address) or as
// stylesheets (linked by path or address, imported): none is read, and the
// page's own text still shows.
TEST_F(WebPages, APageReadsNoFileOfThisMachine)
{
    // LocalFiles supplies a picture and a stylesheet on disk. shownIn is the check that nothing
    // from them reached the view.
    const QString picture = LocalFiles::picture();
    const QString sheet = LocalFiles::stylesheet();
    const QString pictureAddress = QUrl::fromLocalFile(picture).toString();
    const QString sheetAddress = QUrl::fromLocalFile(sheet).toString();
    // A page whose head links the stylesheet at `href`.
    const auto linking = [](const QString &href) {
        return QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                              "<body><p>shop</p></body></html>")
            .arg(href);
    };
    const struct
    {
        const char *name;
        QString html;
    } cases[] = {
        {"picture by path", QStringLiteral("<p>shop<img src=\"%1\"></p>").arg(picture)},
        {"picture by relative name", QStringLiteral("<p>shop<img src=\"local.png\"></p>")},
        {"picture by file address", QStringLiteral("<p>shop<img src=\"%1\"></p>").arg(pictureAddress)},
        {"stylesheet linked by path", linking(sheet)},
        {"stylesheet linked by address", linking(sheetAddress)},
        {"stylesheet linked by relative name", linking(QStringLiteral("local.css"))},
        {"stylesheet imported", QStringLiteral("<style>@import url(%1);</style><p>shop</p>").arg(sheetAddress)},
    };
    // A relative name the view does not claim would be read from the working folder.
    const QString workingFolder = QDir::currentPath();
    // The working folder becomes the sandbox documents folder for the loop, so names such as
    // local.png and local.css would resolve there if they were read.
    QDir::setCurrent(Sandbox::documents());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.preload(QStringLiteral("web/h5-index.jsp"), QString(), SimReply::text(c.html.toUtf8()));
        // Each case preloads its HTML, opens the shop page, checks it and pops it, so every load
        // starts from the same stack.
        ShoppingMallViewController *page = open(ShoppingMallShop);
        EXPECT_TRUE(page->webView()->toPlainText().contains(QStringLiteral("shop")));
        EXPECT_FALSE(LocalFiles::shownIn(page->webView()));
        nav->popViewControllerAnimated(false);
        TestEnvironment::processEvents();
    }
    // Restores the working folder so later tests resolve relative paths as before.
    QDir::setCurrent(workingFolder);
}

} // namespace

#include "WebPagesTest.moc"
