#pragma once

#include "activity/DaySampleReply.h"
#include "ui/ChartViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Button;
class DateByItemView;
class DaySampleFetch;
class QScrollArea;

// The user's own daily steps of the last 31 days as a bar chart, one bar per
// sample the service host returns (newest first), over a panel of statistics
// titles. The bottom button switches between the sport panel (nine titles)
// and the sleep panel (six); both draw the same bars from the held samples
// and show "0000" for every value. A tap on a bar puts its date in the title.
class DayChartViewController : public ViewController, public ChartViewDelegate
{
    Q_OBJECT
public:
    enum class Variant { Waiting, Sport, Sleep };

    static inline const QString kSleepIcon = QStringLiteral("sleep_icon");
    static inline const QString kStepIcon = QStringLiteral("avgerStep_icon");
    static inline const QString kNoValue = QStringLiteral("0000");
    static inline const QString kTitleFormat = QStringLiteral("%1活动记录");
    static inline const QColor kAreaColor = QColor(Qt::yellow);
    static constexpr int kContentHeight = 600;
    static constexpr int kBottomBarHeight = 80;
    static constexpr int kToggleSize = 50;
    static constexpr int kPanelY = 320;
    static constexpr int kPanelHeight = 300;
    static constexpr int kTitleFontSize = 14;
    static constexpr int kRowPitch = 60;
    static constexpr int kValueGap = 5;

    static const QList<QStringList> &sportTitles();
    static const QList<QStringList> &sleepTitles();
    // The chart's frame before it is turned: one for the 320-point screen, one for the rest.
    static QRect chartFrame(const QSize &screen);

    explicit DayChartViewController(QWidget *parent = nullptr);

    const QList<DaySample> &dataArr() const { return m_dataArr; }
    Variant variant() const { return m_variant; }
    QWidget *containerView() const { return m_containerView; }
    Button *toggleButton() const { return m_toggle; }
    // The chart on show, null while waiting.
    DateByItemView *chartView() const;

    void getMyData();
    void createSportChartView();
    void createSleepChartView();
    void handleChangeChartData();
    void didClickedButton(int tag) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initSubViews();
    void clearContainer();
    void drawChart();
    void drawPanel(const QList<QStringList> &titles);
    void showVariant(Variant variant);

    DaySampleFetch *m_fetch = nullptr;
    QList<DaySample> m_dataArr;
    QStringList m_dateArray;
    QVariantList m_ItemArray;
    QScrollArea *m_bgScrollView = nullptr;
    QPointer<QWidget> m_containerView;
    Button *m_toggle = nullptr;
    Variant m_variant = Variant::Waiting;
};
