// The rows of a Home day page in each of their states: the two head rows
// with and without figures, segment rows (running, walking, on a past day,
// without duration or distance, with the user's picture) and the empty-day
// row, and a day page's rows stacked as the page shows them.
#include "tools/screens/ScreenRegistry.h"

#include "activity/StepEstimates.h"
#include "activity/StepParse.h"
#include "activity/pages/HomeDayHeaderCell.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "activity/pages/NoneDataCell.h"
#include "activity/pages/WBHomePageHeadCell.h"
#include "activity/pages/WBHomeWithSleepCell.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "sim/servicehost/ServiceHostSim.h"
#include "store/WatchDataManager.h"
#include "tools/screens/ScreenClock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

const QString kMac = QStringLiteral("AABBCCDDEEFF");
const QDateTime kMorning(QDate(2024, 3, 10), QTime(7, 5));

// The store of this screen's sandbox, closed again once the rows are built
// (it would otherwise outlive the application).
struct FreshStore
{
    FreshStore() { WatchDataManager::resetForTesting(); }
    ~FreshStore() { WatchDataManager::resetForTesting(); }
};

// The rows one under the other, each at its height, on the page's white.
QWidget *stack(const QList<std::pair<QWidget *, int>> &rows)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    int top = 0;
    for (const auto &[row, height] : rows) {
        row->setParent(page);
        row->setGeometry(0, top, Screen::width(), height);
        top += height;
    }
    page->resize(Screen::width(), top);
    return page;
}

void setBody()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(170, PreferenceKeys::Height);
    defaults.setInteger(70, PreferenceKeys::Weight);
    defaults.setObject(kMac, PreferenceKeys::LastWatch);
}

DayStepSummary dayOf(qint64 walkSteps, qint64 runSteps)
{
    setBody();
    return StepParse::parse(
        {Watch_Data{kMorning.toMSecsSinceEpoch(), kMorning.toMSecsSinceEpoch() + 3600000, walkSteps, 1, 0, kMac},
         Watch_Data{kMorning.toMSecsSinceEpoch() + 3600000, kMorning.toMSecsSinceEpoch() + 7200000, runSteps, 11, 0,
                    kMac}},
        0, BodyValues::fromUserDefaults());
}

StepSegment segment(const QString &kind, int startMinute, int minutes, qint64 steps)
{
    setBody();
    const qint64 start = kMorning.toMSecsSinceEpoch() + startMinute * 60000LL;
    const qint64 kcal = StepEstimates::calories(steps, BodyValues::fromUserDefaults().weightKg, kind == StepSegment::kRunLabel);
    return {start, start + minutes * 60000LL, kind, steps, minutes * 60000LL, kcal};
}

NewHomePageDataCell *segmentRow(const StepSegment &shown, bool today)
{
    auto *cell = new NewHomePageDataCell;
    cell->takePhotoBtn()->setVisible(today);
    cell->configCellWithDictionary(shown);
    return cell;
}

// The night of 8.5 hours, 7.5 of them deep, that the sleep parse finds in
// the records of a typical night.
SleepData lastNight()
{
    SleepData sleep;
    sleep.startTime = 1;
    sleep.sleepMinutes = 510;
    sleep.walkMinutes = 1;
    sleep.deepMinutes = 450;
    return sleep;
}

WBHomeWithSleepCell *sleepHead(const DayStepSummary &day, bool earlier, bool later)
{
    auto *cell = new WBHomeWithSleepCell;
    cell->configCellWithDictionary(day);
    cell->showSleep(lastNight());
    cell->setAverageSteps(8650);
    cell->leftChangeView()->setVisible(earlier);
    cell->rightChangeView()->setVisible(later);
    return cell;
}

// A picture the user attached to a segment, as the host keeps it once
// uploaded (the row shows pictures from the host's addresses only).
QString attachPicture(qint64 startTime)
{
    static ServiceHostSim *host = [] {
        auto *made = ScreenClock::newHost(qApp);
        made->listen();
        return made;
    }();
    // The running track, mirrored, so that it is told apart from the backgrounds.
    const QImage picture = Images::imageNamed(QStringLiteral("home_bg9_.img.jpg"), QSize(570, 300))
                               .toImage()
                               .mirrored(true, false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    host->state().files.insert(QStringLiteral("cloud/picture.png"), bytes);
    const QString url = host->urlFor(QStringLiteral("cloud/picture.png"));
    WatchDataManager::sharedInstanse().updateWatchDtaWithStartTime(startTime, kMac, url);
    return url;
}

} // namespace

PACELET_SCREEN("home-row-sleep-head")
{
    return stack({{sleepHead(dayOf(9000, 3345), true, true), HomeDayHeaderCell::kRowHeight}});
}

PACELET_SCREEN("home-row-sleep-head-empty")
{
    return stack({{new WBHomeWithSleepCell, HomeDayHeaderCell::kRowHeight}});
}

PACELET_SCREEN("home-row-shoe-head")
{
    auto *cell = new WBHomePageHeadCell;
    cell->configCellWithDictionary(dayOf(100000, 23456));
    cell->setAverageSteps(15200);
    cell->rightChangeView()->hide();
    return stack({{cell, HomeDayHeaderCell::kRowHeight}});
}

PACELET_SCREEN("home-row-shoe-head-empty")
{
    auto *cell = new WBHomePageHeadCell;
    cell->leftChangeView()->hide();
    cell->rightChangeView()->hide();
    return stack({{cell, HomeDayHeaderCell::kRowHeight}});
}

PACELET_SCREEN("home-row-segment-run-today")
{
    const FreshStore store;
    return stack({{segmentRow(segment(StepSegment::kRunLabel, 0, 10, 1000), true), NewHomePageDataCell::kRowHeight}});
}

PACELET_SCREEN("home-row-segment-walk-past")
{
    const FreshStore store;
    return stack({{segmentRow(segment(StepSegment::kWalkLabel, 295, 25, 2680), false), NewHomePageDataCell::kRowHeight}});
}

PACELET_SCREEN("home-row-segment-no-time")
{
    const FreshStore store;
    StepSegment still = segment(StepSegment::kWalkLabel, 60, 0, 240);
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::Height);
    return stack({{segmentRow(still, true), NewHomePageDataCell::kRowHeight}});
}

PACELET_SCREEN("home-row-segment-picture")
{
    const FreshStore store;
    const StepSegment shown = segment(StepSegment::kRunLabel, 400, 32, 4960);
    attachPicture(shown.startTime);
    NewHomePageDataCell *row = segmentRow(shown, true);
    (void)QTest::qWaitFor([row] { return !row->imageViewBG()->isLoading(); }, 5000);
    return stack({{row, NewHomePageDataCell::kRowHeight}});
}

PACELET_SCREEN("home-row-no-data")
{
    return stack({{new WBHomeWithSleepCell, HomeDayHeaderCell::kRowHeight},
                  {new NoneDataCell, NoneDataCell::rowHeight(Screen::height())}});
}

PACELET_SCREEN("home-row-day")
{
    const FreshStore store;
    return stack({{sleepHead(dayOf(9000, 3345), true, false), HomeDayHeaderCell::kRowHeight},
                  {segmentRow(segment(StepSegment::kRunLabel, 600, 18, 2890), true), NewHomePageDataCell::kRowHeight},
                  {segmentRow(segment(StepSegment::kWalkLabel, 300, 42, 4120), true), NewHomePageDataCell::kRowHeight},
                  {segmentRow(segment(StepSegment::kWalkLabel, 0, 12, 1205), true), NewHomePageDataCell::kRowHeight}});
}
