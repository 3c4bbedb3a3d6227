#pragma once

#include "activity/pages/HomeDayHeaderCell.h"
#include "activity/pages/HomePageViewController.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Localized.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Screen.h"
#include "store/WatchDataManager.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QTimeZone>

// The Home page in a phone window under a navigation bar, against the
// simulated service host, on a manual time line that starts at noon of
// 10 March 2024 in China.
class HomePageFixture : public ServiceHostTest
{
public:
    static inline const QString kMac = QStringLiteral("F4A1B2C3D4E5");

    explicit HomePageFixture(const QDateTime &start = QDateTime(QDate(2024, 3, 10), QTime(12, 0),
                                                                  QTimeZone("Asia/Shanghai")))
        : time(start)
    {
    }

    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

    void bind(const QString &model = QString())
    {
        defaults().setObject(kMac, PreferenceKeys::LastWatch);
        if (!model.isNull())
            defaults().setObject(QVariantMap{{"DeviceModel", model}, {"Mac", kMac}}, PreferenceKeys::CurrentDeviceInfo);
    }

    void show()
    {
        // As the tab shell does.
        page->navigationItem()->setTitle(Localized::text("today"));
        window->setRootViewController(new NavigationController(page));
        EXPECT_TRUE(showUntilAppeared(window));
        TestEnvironment::processEvents();
    }

    // Ms of `time` on the day `daysBack` days before the fixture's today.
    qint64 at(int daysBack, const QTime &clock) const
    {
        const QDateTime now = time.now();
        return QDateTime(now.date().addDays(-daysBack), clock, now.timeZone()).toMSecsSinceEpoch();
    }

    Watch_Data walk(int daysBack, const QTime &start, int minutes, qint64 steps, const QString &mac = kMac) const
    {
        const qint64 from = at(daysBack, start);
        return Watch_Data{from, from + minutes * 60000LL, steps, 1, 0, mac};
    }

    HomeDayHeaderCell *header(int daysBack) const
    {
        TableView *table = page->tableWithTag(HomePageViewController::kFirstTableTag + daysBack);
        return table ? qobject_cast<HomeDayHeaderCell *>(table->cellForRow(IndexPath{0, 0})) : nullptr;
    }

    // The day's total steps as its five digits read.
    QString shownSteps(int daysBack) const
    {
        QString digits;
        for (int tag = HomeDayHeaderCell::kFirstDigitTag; tag < HomeDayHeaderCell::kFirstDigitTag + 5; ++tag)
            digits += header(daysBack)->viewWithTag(tag)->text();
        return QString::number(digits.toLongLong());
    }

    // One swipe to the day before (or after) the page on screen.
    void swipe(int pages)
    {
        PagingScrollView *paging = page->bigScrollView();
        for (int i = 0; i < std::abs(pages); ++i) {
            paging->beginDragging();
            paging->dragBy((pages > 0 ? 1 : -1) * Screen::width() * 0.6);
            paging->endDragging();
        }
        TestEnvironment::processEvents();
    }

    QString title() const { return page->navigationItem()->title(); }

    // Texts of the labels on screen (toasts included).
    QStringList shownTexts() const
    {
        QStringList texts;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }

    ManualTime time;
    AppWindow *window = new AppWindow;
    HomePageViewController *page = new HomePageViewController;
};
