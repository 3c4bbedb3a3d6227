/*
 * Shows one relative from m_detailDic inside a scroll area: a header cell, a care button, an
 * activity caption, a step value and, once RelativeDetail emits stepsLoaded, a date bar chart.
 * Steps are requested in viewDidLoad with the dictionary's UserId, so the dictionary must be set
 * before the view loads. Tapping a bar shows that day's steps. The message button opens a
 * BlurredMenuPanel whose entries push the remark page or ask, through an alert, to cancel care.
 */
#include "circle/pages/RelativeFriendsDetailController.h"

#include "activity/DaySampleReply.h"
#include "circle/RelationService.h"
#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/CareLeaveMessageController.h"
#include "circle/pages/MyFriendsListCell.h"
#include "circle/pages/PeopleViews.h"
#include "circle/pages/RemarkSetViewController.h"
#include "platform/core/Localized.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "ui/DateByItemView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

constexpr int kMenuHeight = 200;
const QColor kOrange(245, 130, 32);

// An orange, centred number in the Steelfish face at 30 px. It replaces the font
// PeopleViews::label set, so only the frame, colour and text remain.
QLabel *valueLabel(QWidget *parent, const QRect &frame)
{
    QLabel *label = PeopleViews::label(parent, frame, 30, kOrange, QStringLiteral("0"));
    QFont font(QStringLiteral("Steelfish"));
    font.setPixelSize(30);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

RelativeFriendsDetailController::RelativeFriendsDetailController(QWidget *parent)
    : ViewController(parent)
{
    // Connected in the constructor, before viewDidLoad asks for steps. Each reply rebuilds the
    // chart.
    connect(&m_relativeDetail, &RelativeDetail::stepsLoaded, this, &RelativeFriendsDetailController::createChartView);
}

void RelativeFriendsDetailController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_relativeDetail.loadSteps(relativeUserId());
    // The card and its scroll view start below the navigation bar.
    setEdgesForExtendedLayout(EdgeNone);
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("亲友详情"));
    layoutSubViews();
    auto *message = new Button;
    message->setFixedSize(30, 30);
    message->setObjectName(QStringLiteral("menuBtn"));
    message->setBackgroundImage(QStringLiteral("msgBtnD_icon"), Button::Normal);
    message->setBackgroundImage(QStringLiteral("msgBtnT_icon"), Button::Highlighted);
    connect(message, &QAbstractButton::clicked, this, &RelativeFriendsDetailController::handleNavigaionRightItem);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(message));
}

qint64 RelativeFriendsDetailController::relativeUserId() const
{
    return RelationService::integer(m_detailDic.value(QStringLiteral("UserId")));
}

void RelativeFriendsDetailController::layoutSubViews()
{
    const int width = Screen::width();
    m_scrollView = new QScrollArea(this);
    m_scrollView->setGeometry(0, 0, width, Screen::height());
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made with no parent; setWidget hands it to the scroll area, which then owns it.
    m_content = PeopleViews::filled(nullptr, QRect(0, 0, width, 600), Qt::white);
    m_scrollView->setWidget(m_content);

    m_headerView = new MyFriendsListCell(QString(), m_content);
    m_headerView->setGeometry(0, 0, width, MyFriendsListCell::kHeight);
    m_headerView->configureCellWithDic(m_detailDic);

    Button *care = PeopleViews::pictureButton(m_content, QRect(width / 2 - 75, 170, 150, 40), QStringLiteral("关爱Ta"),
                                              QStringLiteral("careHimBtnD_icon"), QStringLiteral("careHimBtnT_icon"));
    connect(care, &QAbstractButton::clicked, this, &RelativeFriendsDetailController::handlecareHimBtn);

    m_dateLabel = PeopleViews::label(m_content, QRect(30, 230, 150, 40), 15, Qt::lightGray, QStringLiteral("活动记录"));
    const int third = width / 3;
    QFont steelfish(QStringLiteral("Steelfish"));
    steelfish.setPixelSize(30);
    const int valueTop = 270 + 200;
    const int valueHeight = QFontMetrics(steelfish).height();
    // The distance and heat values are created but hidden. Only the step value, in the last third,
    // is kept in m_stepLabel and shown.
    valueLabel(m_content, QRect(0, valueTop, third, valueHeight))->hide();
    valueLabel(m_content, QRect(third, valueTop, third, valueHeight))->hide();
    m_stepLabel = valueLabel(m_content, QRect(2 * third, valueTop, third, valueHeight));
    const int captionTop = valueTop + valueHeight;
    const QStringList captions = {QStringLiteral("运动距离"), Localized::text("heat"), QStringLiteral("步数")};
    for (int i = 0; i < captions.size(); ++i) {
        QLabel *caption = PeopleViews::label(m_content, QRect(i * third, captionTop, third,
                                                              PeopleViews::lineHeight(13)),
                                             13, Qt::gray, captions[i]);
        caption->setAlignment(Qt::AlignCenter);
        // Only the third caption, 步数, stays visible, matching the one value that is shown.
        caption->setVisible(i == 2);
    }
}

void RelativeFriendsDetailController::createChartView()
{
    // Dates and values are kept so that didClickedButton can map a tap back to its day.
    m_dates = DaySampleReply::labels(dataArr());
    m_values = DaySampleReply::values(dataArr());
    const int width = Screen::width();
    // A 320-wide screen gets a fixed 187×567 frame. Any other width gets half the screen by the
    // height minus 100; 375×667 also gives 187×567.
    const QRect frame = width == 320 ? QRect(90, 75, 187, 567) : QRect(100, 75, width / 2, Screen::height() - 100);
    // Removes the previous chart, so repeated stepsLoaded replies do not stack charts. Deleting a
    // null pointer does nothing.
    delete m_chartView;
    m_chartView = new DateByItemView(frame, m_content);
    m_chartView->setDelegate(this);
    m_chartView->setDataArray(m_dates, m_values);
    // The bars stay inside the frame, clear of the "活动记录" caption above it.
    m_chartView->setLongestBar(std::min<int>(DateBarChart::kLongestBar, frame.width() - DateBarChart::kBarX));
    m_chartView->setTurnedCounterClockwise(true);
    m_chartView->show();
}

void RelativeFriendsDetailController::didClickedButton(int tag)
{
    // Bar tags start at 1, so tag 1 is the first date. A tag outside 1..m_dates.size() is ignored.
    const int index = tag - 1;
    if (index < 0 || index >= m_dates.size())
        return;
    m_dateLabel->setText(m_dates.at(index) + QStringLiteral("活动记录"));
    m_stepLabel->setText(m_values.value(index).toString());
}

void RelativeFriendsDetailController::handleNavigaionRightItem()
{
    NavigationController *nav = navigationController();
    // One menu at a time: while m_effectview is set, another tap does nothing. Without a
    // navigation controller there is no menu.
    if (!nav || m_effectview)
        return;
    m_effectview = new BlurredMenuPanel(nav, kMenuHeight);
    // Kept apart from the panel because cancelling care removes only the panel and deletes the
    // dimming view after the alert answers.
    m_fuCengView = m_effectview->dimmingView();
    const int top = BlurredMenuPanel::kFirstEntryTop;
    connect(m_effectview->addEntry(QStringLiteral("备注名称"), top), &QAbstractButton::clicked, this,
            &RelativeFriendsDetailController::handleRemarkBtn);
    connect(m_effectview->addEntry(QStringLiteral("取消关爱"), top + BlurredMenuPanel::kEntryHeight),
            &QAbstractButton::clicked, this, &RelativeFriendsDetailController::handleCancelCareBtn);
}

void RelativeFriendsDetailController::handleRemarkBtn()
{
    // removeAll takes both panel and dimming away before the remark page is pushed.
    if (m_effectview)
        m_effectview->removeAll();
    auto *page = new RemarkSetViewController;
    page->setRelativeID(RelationService::integer(m_detailDic.value(QStringLiteral("RelativeId"))));
    pushPage(page);
}

void RelativeFriendsDetailController::handleCancelCareBtn()
{
    // Only the panel goes; the dimming stays behind the alert until a button is chosen.
    if (m_effectview)
        m_effectview->removePanelOnly();
    auto *alert = new AlertView(CancelCareTitle, QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this](int index) {
        // Any button removes the dimming; index 1, 确定, also cancels care.
        delete m_fuCengView;
        if (index == 1)
            m_relativeDetail.cancelCare(relativeUserId());
    });
    alert->show();
}

void RelativeFriendsDetailController::handlecareHimBtn()
{
    auto *page = new CareLeaveMessageController;
    // Uses the header cell's user id, and falls back to the dictionary's UserId when there is no
    // header.
    page->setTouserID(m_headerView ? m_headerView->userID() : relativeUserId());
    pushPage(page);
}
