/*
 * Checks the Home page's row cells on their own, without the page: the head cells' digits, labels
 * and layout, the sleep figures, the segment row's texts and picture, the empty-day row, and that
 * every picture the rows name is shipped. The head cell tests run once per head cell type through
 * HeadCase, which builds the cell and gives the expected frame of the first digit and the spacing
 * of the others. SegmentRow fixes the clock, a height and the last watch before each test, because
 * a segment's distance and picture depend on them.
 */
#include "tests/activity/ActivityFixtures.h"

#include "activity/HomeRowTexts.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "activity/pages/NoneDataCell.h"
#include "activity/pages/WBHomePageHeadCell.h"
#include "activity/pages/WBHomeWithSleepCell.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "store/WatchDataManager.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace ActivityFixtures;

namespace {

// Reads the five step digit labels, tagged 100 to 104 from left to right; it dereferences each
// one, so all five must exist.
QStringList digitTexts(const HomeDayHeaderCell &cell)
{
    QStringList texts;
    for (int tag = 100; tag <= 104; ++tag)
        texts.append(cell.viewWithTag(tag)->text());
    return texts;
}

// Walk and run steps are summed into the digits: 9000 + 3345 = 12345 shows as 1, 2, 3, 4, 5.
DayStepSummary dayOf(qint64 walkSteps, qint64 runSteps, double km, qint64 kcal)
{
    DayStepSummary day;
    day.walk_steps = walkSteps;
    day.run_steps = runSteps;
    day.distance = km;
    day.calory = kcal;
    return day;
}

struct HeadCase
{
    const char *name;
    std::function<HomeDayHeaderCell *()> make;
    // Digit i sits at this frame shifted right by i × digitPitch: for the sleep cell, digit 4
    // starts at 102 + 4 × 35 = 242.
    QRect firstDigit; // the Part's frames on a 375-point screen
    int digitPitch;

    friend void PrintTo(const HeadCase &c, std::ostream *os) { *os << c.name; }
};

class HeadRows : public testing::TestWithParam<HeadCase>
{
};

TEST_P(HeadRows, StartAtZeroAndShowTheDaysFigures)
{
    // make returns a new cell, and the unique_ptr frees it when the test ends.
    std::unique_ptr<HomeDayHeaderCell> cell(GetParam().make());
    EXPECT_EQ(digitTexts(*cell), QStringList({"0", "0", "0", "0", "0"}));
    EXPECT_EQ(cell->distanceLabel()->text(), "0");
    EXPECT_EQ(cell->averageStepLabel()->text(), "0");
    // No label is tagged 99 or 105, so exactly five digit labels exist, and there is no data
    // button.
    EXPECT_EQ(cell->viewWithTag(99), nullptr);
    EXPECT_EQ(cell->viewWithTag(105), nullptr);
    EXPECT_EQ(cell->dataBtn(), nullptr);

    cell->configCellWithDictionary(dayOf(9000, 3345, 0.377, 24));
    EXPECT_EQ(digitTexts(*cell), QStringList({"1", "2", "3", "4", "5"}));
    // The distance is shown with two decimals: 0.377 rounds to 0.38.
    EXPECT_EQ(cell->distanceLabel()->text(), "0.38");
    EXPECT_EQ(cell->calorieLabel()->text(), "24");
    // configCellWithDictionary leaves the average alone; only setAverageSteps writes it.
    EXPECT_EQ(cell->averageStepLabel()->text(), "0") << "the average is the page's";

    cell->setAverageSteps(0);
    EXPECT_EQ(cell->averageStepLabel()->text(), "0");
    cell->setAverageSteps(8650);
    EXPECT_EQ(cell->averageStepLabel()->text(), "8650");
}

TEST_P(HeadRows, LayTheDigitsAndArrowsWhereThePageExpects)
{
    // The expected frames hold only on a 375-point screen: the right arrow at 335 keeps the same
    // 10-point margin as the left.
    ASSERT_EQ(Screen::width(), 375);
    std::unique_ptr<HomeDayHeaderCell> cell(GetParam().make());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cell->viewWithTag(100 + i)->geometry(), GetParam().firstDigit.translated(i * GetParam().digitPitch, 0));
    EXPECT_EQ(cell->leftChangeView()->geometry(), QRect(10, 50, 30, 30));
    EXPECT_EQ(cell->rightChangeView()->geometry(), QRect(335, 50, 30, 30));
    EXPECT_LE(cell->distanceLabel()->geometry().bottom(), HomeDayHeaderCell::kRowHeight);
}

TEST_P(HeadRows, FirstDigitLabelWidensForTensOfThousands)
{
    std::unique_ptr<HomeDayHeaderCell> cell(GetParam().make());
    QLabel *first = cell->viewWithTag(100);
    const int right = first->geometry().right();
    cell->configCellWithDictionary(dayOf(123456, 0, 0, 0));
    // Five labels hold six digits by putting the leftover high digits, 12, in the first label.
    EXPECT_EQ(digitTexts(*cell), QStringList({"12", "3", "4", "5", "6"}));
    EXPECT_GE(first->width(), QFontMetrics(first->font()).horizontalAdvance("12"));
    // The first label widens to the left, so its right edge and the gap to the next digit stay
    // put.
    EXPECT_EQ(first->geometry().right(), right);

    cell->configCellWithDictionary(dayOf(7, 0, 0, 0));
    // A small number returns the first label to its original frame, so widening does not stick
    // when the cell is reused.
    EXPECT_EQ(first->geometry(), GetParam().firstDigit);
}

INSTANTIATE_TEST_SUITE_P(
    Activity, HeadRows,
    testing::Values(HeadCase{"WithSleep", [] { return new WBHomeWithSleepCell; }, QRect(102, 20, 30, 60), 35},
                    HeadCase{"Shoe", [] { return new WBHomePageHeadCell; }, QRect(77, 20, 40, 70), 45}),
    CaseName());

} // namespace

TEST(WBHomeWithSleepCell, ShowsTheNightBeforeOnlyWhenThereIsOne)
{
    WBHomeWithSleepCell cell;
    // The deep sleep text is built by HomeRowTexts, so the expectations follow its format whatever
    // the language.
    const QString initialDeep = HomeRowTexts::deepSleepText(0.0);
    EXPECT_EQ(cell.deepSleepLabel()->text(), initialDeep);

    // An empty night shows 0 hours and leaves the deep sleep text as it was.
    cell.showSleep(SleepData());
    EXPECT_EQ(cell.sleepLabel()->text(), "0");
    EXPECT_EQ(cell.deepSleepLabel()->text(), initialDeep);

    SleepData night;
    night.sleepMinutes = 510;
    night.walkMinutes = 1;
    night.deepMinutes = 450;
    cell.showSleep(night);
    // 510 minutes give 8.5 hours, and 450 deep minutes give 7.5.
    EXPECT_EQ(cell.sleepLabel()->text(), "8.5");
    EXPECT_EQ(cell.deepSleepLabel()->text(), HomeRowTexts::deepSleepText(7.5));
}

namespace {

class SegmentRow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The cell reads the clock, the height and the last watch each time it is configured, so
        // SetUp fixes them before every test.
        Clock::setFixed(QDateTime(kEvening, QTime(21, 0), zone()));
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setInteger(170, PreferenceKeys::Height);
        defaults.setObject(kMac, PreferenceKeys::LastWatch);
    }

    // The background the cell shows, or an empty name when it is none of the fourteen.
    QString shownBackground() const
    {
        // Compares pixels of the shown image with each background scaled to the view's size,
        // because the view keeps no name.
        const QImage shown = cell.imageViewBG()->image().toImage();
        for (quint32 i = 0; i < HomeRowTexts::kBackgroundCount; ++i) {
            const QString name = HomeRowTexts::backgroundImageName(i);
            if (Images::imageNamed(name, cell.imageViewBG()->size()).toImage() == shown)
                return name;
        }
        return QString();
    }

    // Built before SetUp runs, which works because the cell reads the settings when it is
    // configured, not when it is built.
    NewHomePageDataCell cell;
};

} // namespace

TEST_F(SegmentRow, ShowsTheSegmentsFigures)
{
    EXPECT_TRUE(cell.takePhotoBtn()->isHidden());
    EXPECT_EQ(cell.reuseIdentifier(), "homePageCell");
    const StepSegment running{at("07:05"), at("07:15"), "run", 1000, 600000, 64};
    cell.configCellWithDictionary(running);

    EXPECT_EQ(cell.startTime(), at("07:05"));
    EXPECT_EQ(cell.labelStart()->text(), "7:05");
    EXPECT_EQ(cell.labelEnd()->text(), "7:15");
    EXPECT_EQ(cell.labelStepType()->text(), Localized::text("runWord"));
    EXPECT_EQ(cell.labelSteps()->text(), "1000 " + Localized::text("stepWord"));
    EXPECT_EQ(cell.labelCalorie()->text(), "64 " + Localized::text("kilocalorie"));
    EXPECT_EQ(cell.labelDistance()->text(), "0.86");
    // 0.86 km in 600000 ms (10 minutes) is 0.86 × 6 = 5.16 km/h.
    EXPECT_EQ(cell.labelSpeed()->text(), "5.16");
    // The pace is 10 / 0.86 = 11.628 minutes per km, that is 11' 37.7'', with the seconds
    // truncated to 37.
    EXPECT_EQ(cell.labelMatchSpeed()->text(), "11' 37''");
    EXPECT_EQ(cell.labelSpendTime()->text(), Localized::text("spendTime") + " 10' 0''");
    EXPECT_EQ(cell.imageViewStepType()->image().toImage(), Images::imageNamed("run_icon", QSize(40, 40)).toImage());

    // Reused for a walk: every text is overwritten.
    const StepSegment still{at("10:00"), at("10:00"), "walk", 240, 0, 8};
    // A height of 0 gives 0.00 km, and a duration of 0 shows -- for speed and pace instead of
    // dividing by zero.
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::Height);
    cell.configCellWithDictionary(still);
    EXPECT_EQ(cell.labelStepType()->text(), Localized::text("walkWord"));
    EXPECT_EQ(cell.labelDistance()->text(), "0.00");
    EXPECT_EQ(cell.labelSpeed()->text(), "--");
    EXPECT_EQ(cell.labelMatchSpeed()->text(), "--");
    EXPECT_EQ(cell.labelSpendTime()->text(), "历时0' 00''");
    EXPECT_EQ(cell.imageViewStepType()->image().toImage(), Images::imageNamed("walk_icon", QSize(40, 40)).toImage());
}

TEST_F(SegmentRow, ShowsTheAttachedPictureElseABackground)
{
    const StepSegment walking{at("07:05"), at("07:15"), "walk", 1000, 600000, 34};
    cell.configCellWithDictionary(walking);
    EXPECT_TRUE(cell.imageViewBG()->imageURL().isEmpty());
    EXPECT_FALSE(shownBackground().isEmpty());

    const QString url = QUrl::fromLocalFile(Sandbox::documents() + QStringLiteral("/segment.jpg")).toString();
    // The picture is stored for this start time and the bound watch's address, so configuring
    // again picks it up.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().updateWatchDtaWithStartTime(walking.startTime, kMac, url));
    cell.configCellWithDictionary(walking);
    EXPECT_EQ(cell.imageViewBG()->imageURL(), QUrl(url));

    // Another device's picture, or none bound, leaves the backgrounds.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("112233445566"), PreferenceKeys::LastWatch);
    // A picture stored for kMac is not shown while another watch is bound, and one stored with no
    // address is not shown while none is bound.
    cell.configCellWithDictionary(walking);
    EXPECT_TRUE(cell.imageViewBG()->imageURL().isEmpty());
    UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::LastWatch);
    ASSERT_TRUE(WatchDataManager::sharedInstanse().updateWatchDtaWithStartTime(walking.startTime, QString(), url));
    cell.configCellWithDictionary(walking);
    EXPECT_TRUE(cell.imageViewBG()->imageURL().isEmpty());
    EXPECT_FALSE(shownBackground().isEmpty());
}

TEST(NoneDataCell, FillsTheSpaceUnderTheHeadRow)
{
    // At 480 the subtraction would give 117, yet the row is 220 high; at 667 it is 667 − 64 − 49 −
    // 250 = 304.
    EXPECT_EQ(NoneDataCell::rowHeight(480), 220);
    EXPECT_EQ(NoneDataCell::rowHeight(667), 667 - 64 - 49 - 250);
    NoneDataCell cell;
    const QList<QLabel *> labels = cell.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *label) { return label->text() == Localized::text("NodataNotice"); }));
}

// Drawing the pictures needs the GUI, so this check sits with the cells.
TEST(HomeRowTexts, EveryPictureTheRowsNameIsShipped)
{
    // Both spellings of the average step icon are listed, so each must exist under exactly that
    // name.
    QStringList names{"leftChange_icon", "rightChange_icon", "distance_icon.png", "caloli_icon.png", "avgerStep_icon",
                      "avgerStep_icon.png", "sleep_icon", "updownLine_img", "run_icon", "walk_icon", "timeLine_icon",
                      "walkStatic_Img", "takePhoto_icon", "nodateCellImg", "notice_icon"};
    for (quint32 i = 0; i < HomeRowTexts::kBackgroundCount; ++i)
        names.append(HomeRowTexts::backgroundImageName(i));
    for (const QString &name : names) {
        EXPECT_TRUE(Images::exists(name)) << name.toStdString();
        // exists alone would not catch a file that is present but fails to load at 40 by 40.
        EXPECT_FALSE(Images::imageNamed(name, QSize(40, 40)).isNull()) << name.toStdString();
    }
}
