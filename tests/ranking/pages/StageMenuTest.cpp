/*
 * Tests for the stage menu on the competition review page. Tapping the title opens a
 * DropdownMenuView that holds a TitleMenuViewController with seven stage rows. The row of the
 * shown stage is marked red, and rows are enabled only up to the stage the competition has
 * reached. A pick closes the menu before the page switches stage and loads that stage's list,
 * while a touch outside only closes it. The last test checks how the dropdown frames any content
 * under an anchor.
 */
#include "platform/ui/Button.h"
#include "ranking/pages/DropdownMenuView.h"
#include "ranking/pages/GameReviewViewController.h"
#include "ranking/pages/TitleMenuViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "tests/ranking/pages/RankPagesFixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// Fixture that builds a review page already showing its menu.
class StageMenu : public RankPagesFixture
{
protected:
    // The review of a competition that has reached `current` (the shown
    // stage unless given), with the menu open.
    GameReviewViewController *open(qint32 stage, std::optional<qint32> current = std::nullopt)
    {
        // Every list request of the page gets a reply that never arrives, so no loaded data
        // changes the page while the menu is tested.
        SimReply never;
        never.hang = true;
        for (const char *method : {"getenrolluser", "eliminatelist", "pkuserlist", "semifinaluserlist", "getgameaward"})
            host.preload("game.do", method, never);
        auto *page = new GameReviewViewController;
        page->setMGameStatus(stage);
        // The stage the competition has reached defaults to the stage on show.
        page->setCurrentStatus(current.value_or(stage));
        show(page);
        openMenu(page);
        return page;
    }

    static void openMenu(GameReviewViewController *page)
    {
        QTest::mouseClick(page->titleButton(), Qt::LeftButton);
        TestEnvironment::processEvents();
    }

    // The menu's content is the title list. The cast yields null if it is anything else.
    static TitleMenuViewController *titles(GameReviewViewController *page)
    {
        return qobject_cast<TitleMenuViewController *>(page->menu()->contentController());
    }
};

} // namespace

TEST_F(StageMenu, MarksTheShownStageAndClosesLaterOnes)
{
    GameReviewViewController *page = open(3);
    ASSERT_NE(page->menu(), nullptr);
    EXPECT_TRUE(page->titleButton()->isSelected());
    EXPECT_EQ(page->menu()->geometry(), page->window()->rect()) << "covers the whole window";
    TitleMenuViewController *menu = titles(page);
    // Seven stages, with the final last.
    EXPECT_EQ(menu->data().size(), 7);
    EXPECT_EQ(menu->data().at(6), "决赛");
    // The list is half the screen wide and 308 high. The frame around it adds 14 in width and 22
    // in height, giving 330.
    EXPECT_EQ(menu->size(), QSize(Screen::width() / 2, 308));
    EXPECT_EQ(page->menu()->containerView()->size(), QSize(Screen::width() / 2 + 14, 330));
    // Row 2 is stage 3, because rows are stage minus one.
    auto *shown = menu->tableView()->cellForRow(IndexPath{0, 2});
    EXPECT_EQ(shown->textLabel()->palette().color(QPalette::WindowText), QColor(220, 60, 26));
    // With stage 3 reached, rows 0 to 2 are open and row 3 (stage 4) onward is greyed.
    EXPECT_TRUE(menu->isRowEnabled(1));
    EXPECT_FALSE(menu->isRowEnabled(3));
    EXPECT_FALSE(menu->tableView()->cellForRow(IndexPath{0, 6})->isEnabled());
}

TEST_F(StageMenu, EveryStageUpToTheCompetitionsStaysOpenAfterPickingAnEarlierOne)
{
    GameReviewViewController *page = open(6);
    // Picking row 1 moves the shown stage to 2. The competition stays at stage 6, so rows 0 to 5
    // remain open.
    titles(page)->didSelectRow(titles(page)->tableView(), IndexPath{0, 1});
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->menu() == nullptr; }));
    openMenu(page);
    TitleMenuViewController *menu = titles(page);
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(menu->isRowEnabled(row)) << row;
    EXPECT_FALSE(menu->isRowEnabled(6)) << "the final is still to come";
    EXPECT_EQ(menu->tableView()->cellForRow(IndexPath{0, 1})->textLabel()->palette().color(QPalette::WindowText),
              QColor(220, 60, 26))
        << "the red mark follows the stage on show";
    EXPECT_EQ(menu->tableView()->cellForRow(IndexPath{0, 5})->textLabel()->palette().color(QPalette::WindowText),
              QColor(Qt::black));
}

TEST_F(StageMenu, AFinishedCompetitionOpensEveryStage)
{
    // Shown at stage 7 while the competition is at 8, so all seven rows are open.
    GameReviewViewController *page = open(7, 8);
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(titles(page)->isRowEnabled(row)) << row;
}

TEST_F(StageMenu, StageZeroGreysEveryRow)
{
    // Stage 0 has reached no stage, so every row is greyed.
    GameReviewViewController *page = open(0);
    for (int row = 0; row < 7; ++row)
        EXPECT_FALSE(titles(page)->isRowEnabled(row)) << row;
}

TEST_F(StageMenu, APickClosesTheMenuBeforeThePageHearsIt)
{
    GameReviewViewController *page = open(5);
    QPointer<DropdownMenuView> menu(page->menu());
    TitleMenuViewController *list = titles(page);
    bool closedFirst = false;
    // The handler runs when the list announces the pick. It records whether the menu was already
    // hidden and the title button already unselected at that moment.
    QObject::connect(list, &TitleMenuViewController::selectAtIndexPath, page, [&] {
        closedFirst = menu && menu->isHidden() && !page->titleButton()->isSelected();
    });
    list->didSelectRow(list->tableView(), IndexPath{0, 1});
    EXPECT_TRUE(closedFirst);
    // Row 1 maps to stage 2, which sets the title and triggers the elimination-list request.
    EXPECT_EQ(page->mGameStatus(), 2);
    EXPECT_EQ(page->gameTitleLabel()->text(), "入围赛");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return menu.isNull(); }));
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return sent("game.do", "eliminatelist") == 1; }));
}

TEST_F(StageMenu, ATouchOutsideOnlyCloses)
{
    GameReviewViewController *page = open(4);
    QPointer<DropdownMenuView> menu(page->menu());
    QSignalSpy dismissed(menu.data(), &DropdownMenuView::dropdownMenuDidDismiss);
    // The click lands near the bottom-left corner of the full-window menu, outside its container,
    // so it dismisses without choosing.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(2, menu->height() - 2));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(page->titleButton()->isSelected());
    EXPECT_EQ(page->mGameStatus(), 4);
    EXPECT_EQ(page->gameTitleLabel()->text(), "积分赛第二轮");
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return menu.isNull(); }));
}

TEST_F(StageMenu, TheFrameHangsCentredBelowAnyAnchor)
{
    QWidget window;
    window.resize(320, 568);
    for (const QRect &anchorFrame : {QRect(0, 0, 40, 20), QRect(200, 300, 100, 44), QRect(150, 540, 20, 28)}) {
        auto *holder = new QWidget(&window);
        // The holder is offset by (10, 20) inside the window.
        holder->setGeometry(10, 20, 300, 540);
        auto *anchor = new QWidget(holder);
        // The anchor is placed so that its frame in window coordinates equals anchorFrame.
        anchor->setGeometry(anchorFrame.translated(-10, -20));
        auto *menu = new DropdownMenuView;
        auto *content = new ViewController;
        content->resize(100, 50);
        menu->setContentController(content);
        menu->showFrom(anchor);
        // The container adds 7 on each side of the 100-wide content, plus 13 above and 9 below the
        // 50-high content.
        EXPECT_EQ(menu->containerView()->size(), QSize(114, 72));
        EXPECT_EQ(content->pos(), QPoint(7, 13));
        EXPECT_EQ(menu->containerView()->geometry().center().x(), anchorFrame.center().x());
        // QRect::bottom() is inclusive, so bottom() + 1 is the first row directly under the
        // anchor.
        EXPECT_EQ(menu->containerView()->y(), anchorFrame.bottom() + 1);
        menu->dismiss();
    }
}
