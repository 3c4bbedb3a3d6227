/*
 * Tests the competition's text pages and web pages. The rules and award pages are
 * GameTextViewController pages given their text, laid out on a panel under the title. The sponsor
 * and next pages hold a webview that loads only web addresses. Titles come from Localized keys,
 * and the fixture adds a sponsor page file for the simulated host to serve.
 */
#include "platform/core/Localized.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "ranking/Game.h"
#include "ranking/pages/AwardViewController.h"
#include "ranking/pages/NextViewController.h"
#include "ranking/pages/RulesViewController.h"
#include "ranking/pages/SupporterViewController.h"
#include "tests/ranking/pages/RankPagesFixture.h"

#include <QLabel>

namespace {

class GameTextPages : public RankPagesFixture
{
protected:
    void SetUp() override
    {
        RankPagesFixture::SetUp();
        // Served by the simulated host; the sponsor test waits for this text to appear in the
        // webview.
        host.state().files.insert("web/sponsor.html", "<html><body><p>赞助商主页</p></body></html>");
    }
};

} // namespace

TEST_F(GameTextPages, TextPagesShowTheirTextOnAWhitePanelUnderTheirTitle)
{
    struct Case
    {
        GameTextViewController *page;
        const char *key;
    };
    const Case cases[] = {{new RulesViewController(QStringLiteral("每天一万步")), "Game_rule"},
                          {new AwardViewController(QStringLiteral("冠军:手环一只")), "Bonus_scheme"}};
    for (const Case &c : cases) {
        show(c.page);
        EXPECT_EQ(c.page->title(), Localized::text(c.key));
        // The key must map to a text other than itself, so a missing translation fails.
        EXPECT_NE(c.page->title(), QString::fromUtf8(c.key)) << "the key has a text";
        // The panel sits at y 72, full width and 150 tall; the label inside it is inset by 8 on
        // the left.
        EXPECT_EQ(c.page->panel()->geometry(), QRect(0, 72, Screen::width(), 150));
        EXPECT_EQ(c.page->textLabel()->geometry(), QRect(8, 0, Screen::width() - 8, 150));
        // One line sits vertically centred in the 150-point label.
        EXPECT_TRUE(c.page->textLabel()->alignment() & Qt::AlignVCenter);
        EXPECT_TRUE(c.page->textLabel()->wordWrap());
        EXPECT_EQ(c.page->palette().color(QPalette::Window).name(), GameInfoViewController::kBackground.name());
    }
    EXPECT_EQ(GameInfoViewController::kBackground, QColor::fromRgbF(0.93f, 0.93f, 0.93f));
}

TEST_F(GameTextPages, WebPagesLoadOnlyWebAddresses)
{
    auto *sponsor = new SupporterViewController(host.urlFor("web/sponsor.html"), QStringLiteral("迅鹿"));
    show(sponsor);
    EXPECT_EQ(sponsor->title(), Localized::text("Sponsors") + "-迅鹿");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return sponsor->webview()->toPlainText().contains("赞助商主页"); }));

    // A file address, a script address, plain text and an empty string each leave the webview with
    // no URL, not loading and with no text.
    for (const QString &refused : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                   QStringLiteral("not an address"), QString()}) {
        auto *next = new NextViewController(refused);
        show(next);
        EXPECT_EQ(next->title(), Localized::text("Next_up"));
        EXPECT_TRUE(next->webview()->url().isEmpty()) << qPrintable(refused);
        EXPECT_FALSE(next->webview()->isLoading());
        EXPECT_TRUE(next->webview()->toPlainText().isEmpty());
    }
}

TEST_F(GameTextPages, ANextPageWithoutAnAddressOpensTheWebSiteAndASponsorWithoutNameKeepsTheHyphen)
{
    // A Game built with only an Id; its nextGameUrl leads the next page to the host's web address.
    const Game game = Game::initWithDic({{"Id", 1}});
    auto *next = new NextViewController(game.nextGameUrl);
    show(next);
    EXPECT_EQ(next->webview()->url(), host.webHostUrl());
    // An empty sponsor name still keeps the hyphen after the title text.
    EXPECT_EQ(SupporterViewController::titleFor(QString()), Localized::text("Sponsors") + "-");
}
