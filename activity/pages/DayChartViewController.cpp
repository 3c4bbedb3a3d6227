/*
 * Shows the user's daily samples as a turned bar chart over a grid of statistic titles, inside a
 * vertically scrolling container above a fixed bottom bar. initSubViews asks for the samples first
 * and then builds the scroll area, the container and the toggle button; the chart itself is drawn
 * only when DaySampleFetch::loaded reaches the constructor's handler. Every redraw goes through
 * showVariant, which empties the container and rebuilds chart and panel from all held samples, so
 * the toggle changes only the titles and the button's icon. Bar taps come back through the
 * ChartViewDelegate method didClickedButton.
 */
#include "activity/pages/DayChartViewController.h"

#include "activity/DaySampleFetch.h"
#include "ui/DateByItemView.h"
#include "activity/pages/HomeRowStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

namespace {

constexpr int kNarrowScreenWidth = 320;
const QColor kTitleColor(Qt::lightGray);
const QColor kBottomBarColor(0xee, 0xee, 0xee);

} // namespace

const QList<QStringList> &DayChartViewController::sportTitles()
{
    static const QList<QStringList> titles = {
        {QStringLiteral("全天里程"), QStringLiteral("全天步数"), QStringLiteral("全天消耗")},
        {QStringLiteral("行走里程"), QStringLiteral("行走时长"), QStringLiteral("行走消耗")},
        {QStringLiteral("跑步里程"), QStringLiteral("跑步时长"), QStringLiteral("跑步消耗")},
    };
    return titles;
}

const QList<QStringList> &DayChartViewController::sleepTitles()
{
    static const QList<QStringList> titles = {
        {QStringLiteral("入睡时长"), QStringLiteral("深睡时长"), QStringLiteral("浅睡时长")},
        {QStringLiteral("入睡时间"), QStringLiteral("醒来时间"), QStringLiteral("清醒时长")},
    };
    return titles;
}

QRect DayChartViewController::chartFrame(const QSize &screen)
{
    // A screen exactly 320 wide gets a fixed frame; any other width derives it, e.g. 375x667 gives
    // {100, -20, 187, 467}, the fixed frame's size with x moved by 10.
    if (screen.width() == kNarrowScreenWidth)
        return {90, -20, 187, 467};
    return {100, -20, screen.width() / 2, screen.height() - 200};
}

DayChartViewController::DayChartViewController(QWidget *parent)
    : ViewController(parent)
    , m_fetch(new DaySampleFetch(this))
{
    // A failed request or a refused reply leaves the page waiting, without a message.
    connect(m_fetch, &DaySampleFetch::loaded, this, [this](const QList<DaySample> &samples) {
        // The samples are added to those already held, and the whole list is drawn again.
        m_dataArr.append(samples);
        showVariant(Variant::Sport);
    });
}

DateByItemView *DayChartViewController::chartView() const
{
    // Looked up among the container's direct children, so it is null before initSubViews and until
    // the first reply draws a chart.
    return m_containerView ? m_containerView->findChild<DateByItemView *>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

void DayChartViewController::viewDidLoad()
{
    setBackgroundColor(Qt::white);
    initSubViews();
}

void DayChartViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void DayChartViewController::initSubViews()
{
    getMyData();
    const int w = Screen::width();
    const int h = Screen::height();
    m_bgScrollView = new QScrollArea(view());
    m_bgScrollView->setGeometry(0, 0, w, h);
    m_bgScrollView->setFrameShape(QFrame::NoFrame);
    m_bgScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bgScrollView->setStyleSheet(QStringLiteral("QScrollArea { background: %1; }").arg(kAreaColor.name()));
    auto *container = new QWidget;
    // The container is fixed at kContentHeight (600), so on a screen shorter than that the area
    // scrolls vertically; horizontal scrolling is off.
    container->setFixedSize(w, kContentHeight);
    container->setAutoFillBackground(true);
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, kAreaColor);
    container->setPalette(palette);
    m_bgScrollView->setWidget(container);
    m_containerView = container;

    auto *bottomBar = new QWidget(view());
    // The bar is a sibling of the scroll area created after it, so it covers the area's bottom
    // kBottomBarHeight points.
    bottomBar->setGeometry(0, h - kBottomBarHeight, w, kBottomBarHeight);
    bottomBar->setAutoFillBackground(true);
    QPalette barPalette = bottomBar->palette();
    barPalette.setColor(QPalette::Window, kBottomBarColor);
    bottomBar->setPalette(barPalette);
    m_toggle = new Button(bottomBar);
    // Centred in the bar: on a 375-wide screen x is (375 - 50) / 2 = 162.
    m_toggle->setGeometry((w - kToggleSize) / 2, 15, kToggleSize, kToggleSize);
    m_toggle->setBackgroundImage(kSleepIcon);
    connect(m_toggle, &Button::clicked, this, &DayChartViewController::handleChangeChartData);
}

void DayChartViewController::getMyData()
{
    m_fetch->load();
}

void DayChartViewController::clearContainer()
{
    // A reply after a tap of the button must not draw a second chart over the first.
    for (QWidget *child : m_containerView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

void DayChartViewController::drawChart()
{
    m_dateArray = DaySampleReply::labels(m_dataArr);
    m_ItemArray = DaySampleReply::values(m_dataArr);
    // The chart is placed at its unturned frame and then turned counter-clockwise; this page
    // becomes its delegate for bar taps.
    auto *chart = new DateByItemView(chartFrame(Screen::size()), m_containerView);
    chart->setDelegate(this);
    chart->setDataArray(m_dateArray, m_ItemArray);
    chart->setTurnedCounterClockwise(true);
    chart->show();
}

void DayChartViewController::drawPanel(const QList<QStringList> &titles)
{
    const int w = Screen::width();
    auto *panel = new QWidget(m_containerView);
    panel->setGeometry(0, kPanelY, w, kPanelHeight);
    const QFont font = HomeRowStyle::system(kTitleFontSize);
    const int lineHeight = QFontMetrics(font).height();
    const auto addLabel = [&](const QString &text, int x, int y) {
        QLabel *label = HomeRowStyle::label(panel, font, kTitleColor, Qt::AlignCenter, text);
        label->setGeometry(x, y, w / 3, lineHeight);
    };
    for (int row = 0; row < titles.size(); ++row) {
        for (int column = 0; column < titles.at(row).size(); ++column) {
            // Three equal columns: on a 375-wide screen column 2 starts at 250; each row sits
            // kRowPitch (60) below the last, with its value one line plus kValueGap below its
            // title.
            const int x = column * w / 3;
            const int y = kRowPitch * row + 10;
            addLabel(titles.at(row).at(column), x, y);
            addLabel(kNoValue, x, y + lineHeight + kValueGap);
        }
    }
    panel->show();
}

void DayChartViewController::showVariant(Variant variant)
{
    clearContainer();
    drawChart();
    drawPanel(variant == Variant::Sport ? sportTitles() : sleepTitles());
    // The icon names the variant the next tap switches to: sleep while sport shows, steps while
    // sleep shows.
    m_toggle->setBackgroundImage(variant == Variant::Sport ? kSleepIcon : kStepIcon);
    m_variant = variant;
}

void DayChartViewController::createSportChartView()
{
    showVariant(Variant::Sport);
}

void DayChartViewController::createSleepChartView()
{
    showVariant(Variant::Sleep);
}

void DayChartViewController::handleChangeChartData()
{
    // Waiting counts as the sport variant: the first tap always shows sleep.
    if (m_variant == Variant::Sleep)
        createSportChartView();
    else
        createSleepChartView();
}

void DayChartViewController::didClickedButton(int tag)
{
    // Tags count from 1: tag 1 shows the first date label; a tag outside the held dates leaves the
    // title as it is.
    if (tag >= 1 && tag <= m_dateArray.size())
        setTitle(kTitleFormat.arg(m_dateArray.at(tag - 1)));
}
