/*
 * Lays out a fixed sample top-up page. Under the navigation bar come a card header, a three-row
 * table, an amount bar and a disabled top-up button, each placed just below the one before.
 * Picking an amount from the bar's popover shows it and turns the button on with new images;
 * nothing reads the amount back.
 */
#include "transit/pages/TrafficRechargeViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PopoverListView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "transit/pages/TransitAmountBar.h"
#include "transit/pages/TransitCardHeader.h"
#include "transit/pages/TransitNavigationLook.h"
#include "ui/Frame.h"

#include <QLabel>

namespace {

// The header's top, where it starts under the navigation bar.
constexpr int kNavigationBottom = 64;
constexpr int kRowHeight = 44;
constexpr int kButtonHeight = 44;
const QStringList kRowTitles = {QStringLiteral("充值单位"), QStringLiteral("充值卡号"), QStringLiteral("卡主")};

} // namespace

TrafficRechargeViewController::TrafficRechargeViewController(QWidget *parent)
    : ViewController(parent)
{
}

void TrafficRechargeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("空中充值"));
    setBackgroundColor(QColor(239, 239, 244));
    TransitNavigationLook::apply(this);
    const int w = Screen::width();

    m_header = new TransitCardHeader(kNavigationBottom, view());
    m_header->cardIDLabel()->setText(QStringLiteral("卡面号 U26342891000"));
    m_header->balanceLabel()->setText(TransitCardHeader::balanceHtml(1000));

    const int tableTop = int(Frame::buttom(m_header));
    // Three rows of 44 give a 132-pixel table, so all rows fit and scrolling is turned off.
    m_tableView = new TableView(QRect(0, tableTop, w, int(kRowTitles.size()) * kRowHeight), TableView::Plain, view());
    m_tableView->setScrollEnabled(false);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_amountBar = new TransitAmountBar(QStringLiteral("  充值金额"),
                                       QRect(0, int(Frame::buttom(m_tableView)), w, TransitAmountBar::kHeight), view());
    connect(m_amountBar->buttonMoney(), &Button::pressed, this, &TrafficRechargeViewController::handleShowMoney);

    m_buttonRecharge = new Button(view());
    m_buttonRecharge->setObjectName(QStringLiteral("buttonRecharge"));
    // Placed 20 pixels under the amount bar and 10 in from each side of the screen.
    m_buttonRecharge->setGeometry(10, int(Frame::buttom(m_amountBar)) + 20, w - 20, kButtonHeight);
    m_buttonRecharge->setText(QStringLiteral("立即充值"));
    m_buttonRecharge->setTitleColor(Qt::white);
    // It stays off, with the inactive image, until chooseAmountAtIndex runs with a valid index.
    m_buttonRecharge->setEnabled(false);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("traffic_rechargeUnactive_icon"), Button::Normal);
    // The sample's button has no work behind it.
}

int TrafficRechargeViewController::numberOfRows(TableView *, int)
{
    return int(kRowTitles.size());
}

TableViewCell *TrafficRechargeViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    // A new cell is built for each row asked for; there is no reuse.
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    // QStringList::value gives an empty string for a row outside the three titles; every row shows
    // the same detail text.
    cell->textLabel()->setText(kRowTitles.value(indexPath.row));
    cell->detailTextLabel()->setText(QStringLiteral("上海交通卡"));
    return cell;
}

void TrafficRechargeViewController::handleShowMoney()
{
    const QList<PopoverListView::Row> rows = {{QStringLiteral("10元"), QStringLiteral("ic_facebook.png")},
                                              {QStringLiteral("20元"), QStringLiteral("ic_twitter.png")},
                                              {QStringLiteral("50元"), QStringLiteral("ic_google_plus.png")},
                                              {QStringLiteral("100元"), QStringLiteral("ic_share_email.png")}};
    // The popover is the title height plus 60 pixels per row, so four rows add 240. The frame
    // centres it vertically with 10 pixels at each side.
    const int listHeight = PopoverListView::kTitleHeight + int(rows.size()) * TransitAmountBar::kListRowHeight;
    const QRect frame(10, (view()->height() - listHeight) / 2, view()->width() - 20, listHeight);
    // Kept in a QPointer, which becomes null once the popover is destroyed.
    m_popover = m_amountBar->showAmounts(view(), rows, frame, [this](int index) { chooseAmountAtIndex(index); });
}

void TrafficRechargeViewController::chooseAmountAtIndex(int index)
{
    // Indexes follow the row order above, so index 2 picks kAmounts[2], which is 50, matching the
    // "50元" row; an index outside the list changes nothing.
    if (index < 0 || index >= kAmounts.size())
        return;
    m_amountBar->showAmount(kAmounts[index]);
    m_buttonRecharge->setEnabled(true);
    // Once enabled, the button gets separate images for its Normal and Selected states.
    m_buttonRecharge->setBackgroundImage(QStringLiteral("traffic_rechargeBtnD_icon"), Button::Normal);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("traffic_rechargeBtnT_icon"), Button::Selected);
}
