/*
 * Tests SocialCircleCell, the row for one moment, and the header and pinned cells. measured()
 * builds a YMTextData and measures its text at width 295 with fixedWidth, and its picture height;
 * setYMViewWith then fills a cell from that data. SetUp sets the screen to 375 by 667 and stores
 * kOwnId as the user id, so moments posted by kOwnId count as the viewer's own. The administrator
 * flag is stored before a cell is made, because the cell reads it when it is built.
 * RecordingDelegate records each button callback with the row's index path, so tests can check
 * which callbacks ran and in what order.
 */
#include "app/PreferenceKeys.h"
#include "circle/pages/CircleHeaderCell.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/PinnedCell.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/WFTextView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stored as the user id in SetUp. A moment posted by this id shows the delete button.
constexpr qint64 kOwnId = 10001;

// Every cluster 10 points wide, whatever fonts the machine has.
qreal fixedWidth(QStringView) { return 10; }

// poster decides whether the moment is the viewer's own. pictures adds that many image addresses,
// and liked sets isFavour.
YMTextData measured(const QString &text, qint64 poster, int pictures = 0, bool liked = false)
{
    WFMessageBody body;
    body.posterName = QStringLiteral("阿梅");
    body.posterContent = text;
    body.posterQzUserId = poster;
    body.posterMomentId = 7;
    body.posterLeveal = 3;
    body.favorCount = 12;
    body.commentCount = 4;
    body.isFavour = liked;
    for (int i = 0; i < pictures; ++i)
        body.posterPostImage << QStringLiteral("http://127.0.0.1:9/p%1.jpg").arg(i);
    YMTextData data;
    data.setMessageBody(body);
    // Measures the text height with fixedWidth, so the height does not depend on the fonts
    // installed.
    data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(295, false, fixedWidth));
    // Derives showImageHeight from the image list; it is 0 with no pictures.
    data.calculateShowImageHeight();
    return data;
}

// One recorded delegate call. The images call records an empty path.
struct Pressed
{
    QString what;
    IndexPath path;
};

class RecordingDelegate : public SocialCircleCellDelegate
{
public:
    void showImageViewWithImageViews(const QList<QWidget *> &, int) override { calls.append(Pressed{"images", {}}); }
    void didCommentButtonClicked(QAbstractButton *, const IndexPath &p) override { calls.append(Pressed{"comment", p}); }
    void didLikeButtonClicked(QAbstractButton *, const IndexPath &p) override { calls.append(Pressed{"like", p}); }
    void didDeleteButtonClicked(QAbstractButton *, const IndexPath &p) override { calls.append(Pressed{"delete", p}); }
    void didAdminButtonClicked(QAbstractButton *, const IndexPath &p) override { calls.append(Pressed{"admin", p}); }
    QList<Pressed> calls;
};

class SocialCircleCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Screen::setSize(QSize(375, 667));
        defaults().setInteger(kOwnId, PreferenceKeys::UserId);
    }
    // Resets the screen size, which the grid test changes.
    void TearDown() override { Screen::setSize(QSize(375, 667)); }

    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    std::unique_ptr<SocialCircleCell> makeCell()
    {
        // The cell gets the screen's width and a height of 300.
        auto cell = std::make_unique<SocialCircleCell>(QStringLiteral("reuseCircleCell"));
        cell->resize(Screen::width(), 300);
        cell->show();
        return cell;
    }
};

TEST_F(SocialCircleCellTest, FillsTheRowFromTheMeasuredMoment)
{
    auto cell = makeCell();
    const YMTextData data = measured(QStringLiteral("今天走了一万步"), 20002, 4, true);
    cell->setYMViewWith(data);

    EXPECT_EQ(cell->userNameLbel()->text(), "阿梅");
    EXPECT_EQ(cell->userLevelLbel()->text(), "Lv.3");
    EXPECT_EQ(cell->zanLabel()->text(), "12");
    EXPECT_EQ(cell->replyLabel()->text(), "4");
    // A liked moment shows the zanT icon. The unliked test below expects zanD.
    EXPECT_EQ(cell->zanBtn()->backgroundImage(), "zanT_icon");
    EXPECT_EQ(cell->photosView()->picUrls(), data.showImageArray);
    // Background: text + pictures + 100; the grey gap follows it; the tool
    // bar sits 50 above the background's bottom.
    EXPECT_EQ(cell->imageViewBG()->height(), qRound(data.shuoshuoHeight + data.showImageHeight + 100));
    EXPECT_EQ(cell->buttomColorView()->y(), cell->imageViewBG()->geometry().bottom() + 1);
    EXPECT_EQ(cell->toolView()->geometry(),
              QRect(10, cell->imageViewBG()->height() - 50, cell->imageViewBG()->width() - 10, 30));
    EXPECT_EQ(cell->photosView()->geometry(), QRect(20, qRound(data.shuoshuoHeight) + 10, 165, 165));
    // The row is 40 taller than the background: text height + picture height + 140.
    EXPECT_EQ(SocialCircleCell::heightFor(data), data.shuoshuoHeight + data.showImageHeight + 140);

    // Someone else's moment: no delete button; no administrator: no hide button.
    EXPECT_FALSE(cell->deleteBtn()->isVisibleTo(cell.get()));
    EXPECT_EQ(cell->adminBtn(), nullptr);
}

TEST_F(SocialCircleCellTest, ATwoDigitLevelShowsWhole)
{
    auto cell = makeCell();
    YMTextData data = measured(QStringLiteral("跑"), 20002);
    data.messageBody.posterLeveal = 12;
    cell->setYMViewWith(data);
    QLabel *level = cell->userLevelLbel();
    ASSERT_EQ(level->text(), "Lv.12");
    // The area the level text needs at the label's position.
    const QRect text(level->pos(), QSize(level->fontMetrics().horizontalAdvance(level->text()), level->height()));
    EXPECT_GE(level->width(), text.width());
    // No view drawn after the label covers its text.
    const QObjectList siblings = level->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
        auto *view = qobject_cast<QWidget *>(siblings[i]);
        if (view && view->isVisibleTo(cell.get())) {
            EXPECT_FALSE(view->geometry().intersects(text)) << view->metaObject()->className();
        }
    }
}

TEST_F(SocialCircleCellTest, WithoutPicturesTheBackgroundHoldsTheTextAlone)
{
    auto cell = makeCell();
    const YMTextData data = measured(QStringLiteral("无图"), kOwnId);
    cell->setYMViewWith(data);
    // With no pictures the picture height is 0, and the background is the text height plus 100.
    EXPECT_EQ(data.showImageHeight, 0);
    EXPECT_TRUE(cell->photosView()->picUrls().isEmpty());
    EXPECT_EQ(cell->imageViewBG()->height(), qRound(data.shuoshuoHeight + 100));
    EXPECT_EQ(cell->zanBtn()->backgroundImage(), "zanD_icon");
    EXPECT_TRUE(cell->deleteBtn()->isVisibleTo(cell.get()));
}

TEST_F(SocialCircleCellTest, TheGridStandsAtTenOnlyOnAScreen320Wide)
{
    // Screen width and expected grid x: only 320 gives 10. The background is always 51 narrower
    // than the screen.
    for (const auto &[width, x] : QList<std::pair<int, int>>{{320, 10}, {375, 20}, {414, 20}}) {
        Screen::setSize(QSize(width, 568));
        auto cell = makeCell();
        cell->setYMViewWith(measured(QStringLiteral("图"), 20002, 1));
        EXPECT_EQ(cell->photosView()->x(), x) << width;
        EXPECT_EQ(cell->imageViewBG()->width(), width - 51) << width;
    }
}

TEST_F(SocialCircleCellTest, AReusedCellKeepsOnlyTheLatestTextView)
{
    auto cell = makeCell();
    // A 400-character text gives a tall text view. The first fill is followed by a long press so
    // the view gets a grey overlay.
    cell->setYMViewWith(measured(QString(400, QChar(u'长')), 20002));
    WFTextView *first = cell->ymShuoshuoArray().constFirst();
    const qreal longHeight = first->height();
    first->manageGesture(QPointF(5, 5), WFTextView::LongPressBegan);
    ASSERT_NE(first->overlay(), nullptr);
    // Filling the same cell again must replace the text view, not add another one.
    cell->setYMViewWith(measured(QStringLiteral("短"), 20002));
    const QList<WFTextView *> textViews = cell->imageViewBG()->findChildren<WFTextView *>();
    ASSERT_EQ(textViews.size(), 1);
    EXPECT_EQ(cell->ymShuoshuoArray(), textViews);
    EXPECT_EQ(textViews[0]->newString(), "短");
    // The short text takes one line, 25 high, and the long one was more than 9 such lines.
    EXPECT_EQ(textViews[0]->height(), 25);
    EXPECT_EQ(textViews[0]->overlay(), nullptr) << "the row before leaves no grey on the next";
    EXPECT_GT(longHeight, 25 * 9);
}

TEST_F(SocialCircleCellTest, TheHideButtonFollowsTheAdministratorFlagWhenTheCellWasBuilt)
{
    // The flag is read when the cell is built: adminCell is made with 1, plainCell with 0, and
    // both are filled only afterwards.
    defaults().setInteger(1, PreferenceKeys::Admin);
    auto adminCell = makeCell();
    defaults().setInteger(0, PreferenceKeys::Admin);
    auto plainCell = makeCell();

    adminCell->setYMViewWith(measured(QStringLiteral("自己的"), kOwnId));
    ASSERT_NE(adminCell->adminBtn(), nullptr);
    EXPECT_EQ(adminCell->adminBtn()->text(), "屏蔽");
    EXPECT_TRUE(adminCell->adminBtn()->isVisibleTo(adminCell.get()));
    EXPECT_TRUE(adminCell->deleteBtn()->isVisibleTo(adminCell.get()));
    // The hide button sits 10 to the right of the delete button, whose right() + 1 is its right
    // edge.
    EXPECT_EQ(adminCell->adminBtn()->x(), adminCell->deleteBtn()->geometry().right() + 1 + 10);
    EXPECT_EQ(plainCell->adminBtn(), nullptr);
}

TEST_F(SocialCircleCellTest, ButtonsTellTheDelegateOnATapWithTheRow)
{
    defaults().setInteger(1, PreferenceKeys::Admin);
    auto cell = makeCell();
    RecordingDelegate delegate;
    cell->setDelegate(&delegate);
    // Every callback must carry this index path.
    cell->setIndexpath({2, 5});
    cell->setYMViewWith(measured(QStringLiteral("自己的"), kOwnId));

    // Buttons are tapped in the order like, comment, delete, admin, and calls must arrive in that
    // same order.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(cell->zanBtn()), static_cast<QAbstractButton *>(cell->replyBtn()),
                                    static_cast<QAbstractButton *>(cell->deleteBtn()), static_cast<QAbstractButton *>(cell->adminBtn())})
        QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(delegate.calls.size(), 4);
    const QStringList order{"like", "comment", "delete", "admin"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(delegate.calls[i].what, order[i]);
        EXPECT_EQ(delegate.calls[i].path, (IndexPath{2, 5}));
    }
}

TEST_F(SocialCircleCellTest, AMomentShownAloneHasNoActionsAfterAnyFill)
{
    defaults().setInteger(1, PreferenceKeys::Admin);
    auto cell = makeCell();
    // Hidden before the fill, and the fill must not show the action views again. The name label is
    // still filled.
    cell->setActionsHidden(true);
    cell->setYMViewWith(measured(QStringLiteral("自己的"), kOwnId));
    for (QWidget *view : {static_cast<QWidget *>(cell->zanBtn()), static_cast<QWidget *>(cell->zanLabel()),
                          static_cast<QWidget *>(cell->replyBtn()), static_cast<QWidget *>(cell->replyLabel()),
                          static_cast<QWidget *>(cell->deleteBtn()), static_cast<QWidget *>(cell->adminBtn())})
        EXPECT_FALSE(view->isVisibleTo(cell.get()));
    EXPECT_EQ(cell->userNameLbel()->text(), "阿梅");
}

TEST_F(SocialCircleCellTest, HeaderAndPinnedRows)
{
    CircleHeaderCell header;
    EXPECT_EQ(header.nameLabel()->text(), "迅鹿用户");
    EXPECT_EQ(header.messageBtn()->backgroundImage(), "noMessageD_icon");
    header.setHasMessage(true);
    EXPECT_EQ(header.messageBtn()->backgroundImage(), "HasMessageD_icon");
    EXPECT_EQ(header.messageBtn()->backgroundImage(Button::Highlighted), "HasMessageT_icon");
    // The message button sits 60 from the right edge at y 20. The avatar is centred: (375 - 60) /
    // 2 = 157.5, which gives 157.
    EXPECT_EQ(header.messageBtn()->geometry(), QRect(375 - 60, 20, 40, 40));
    EXPECT_EQ(header.headerImageView()->geometry(), QRect(157, 80, 60, 60));

    PinnedCell pinned;
    pinned.contentLabel()->setText(QStringLiteral("<b>活动</b>"));
    EXPECT_EQ(pinned.tagLabel()->text(), "置顶");
    // The pinned text is shown as plain text, so the markup is not rendered.
    EXPECT_EQ(pinned.contentLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pinned.contentLabel()->x(), 65);
}

} // namespace
