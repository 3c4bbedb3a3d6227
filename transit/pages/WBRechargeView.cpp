/*
 * Builds a top-up panel: a two-row, non-scrolling table of payee and card number taken from
 * detailTitleArr, an amount bar whose money button opens a popover of three amounts, and cancel
 * and recharge buttons below. The panel serves as its own table data source and delegate. A pick
 * in the popover reaches chooseAmountAtIndex, which maps the index through kAmounts onto the bar
 * and enables the recharge button. Cancel hides and deletes the panel, and the destructor closes a
 * popover still tracked by its guarded pointer.
 */
#include "transit/pages/WBRechargeView.h"

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PopoverListView.h"
#include "platform/ui/TableViewCell.h"
#include "transit/pages/TransitAmountBar.h"

#include <QLabel>

namespace {

QFont systemFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

WBRechargeView::WBRechargeView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_StyledBackground);
    // WA_StyledBackground lets the style sheet's background paint on this plain QWidget subclass.
    setStyleSheet(QStringLiteral("WBRechargeView { background: rgb(239, 239, 244); }"));
    const int w = frame.width();

    // The table fills the top 88 pixels; scrolling is off since numberOfRows returns exactly two
    // rows.
    m_middleTableView = new TableView(QRect(0, 0, w, kTableHeight), TableView::Plain, this);
    m_middleTableView->setScrollEnabled(false);
    m_middleTableView->setDataSource(this);
    m_middleTableView->setDelegate(this);

    m_amountBar = new TransitAmountBar(QStringLiteral("   充值金额"), QRect(0, kTableHeight, w, kBarHeight), this);
    m_buttonMoney = m_amountBar->buttonMoney();
    connect(m_buttonMoney, &Button::pressed, this, &WBRechargeView::handleShowMoney);

    // The buttons sit 20 pixels under the amount bar: 88 + 40 + 20 = 148.
    const int buttonsTop = kTableHeight + kBarHeight + 20;
    m_buttonCancel = new Button(this);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->setGeometry(10, buttonsTop, 80, 35);
    m_buttonCancel->setText(QStringLiteral("暂不充值"));
    m_buttonCancel->setTitleColor(Qt::white);
    m_buttonCancel->setBackgroundImage(QStringLiteral("traffic_rechargeBtnD_icon"), Button::Normal);
    m_buttonCancel->setBackgroundImage(QStringLiteral("traffic_rechargeBtnT_icon"), Button::Selected);
    // deleteLater rather than delete, because the panel is still inside its own button's clicked
    // signal when this runs.
    connect(m_buttonCancel, &Button::clicked, this, [this] {
        hide();
        deleteLater();
    });

    m_buttonRecharge = new Button(this);
    m_buttonRecharge->setObjectName(QStringLiteral("buttonRecharge"));
    // Starts after the cancel button (10 + 80 + 20 = 110) and is w − 120 wide, so it ends 10
    // pixels from the right edge.
    m_buttonRecharge->setGeometry(10 + 80 + 20, buttonsTop, w - 120, 35);
    m_buttonRecharge->setText(QStringLiteral("立即充值"));
    m_buttonRecharge->setTitleColor(Qt::white);
    // Stays disabled until chooseAmountAtIndex accepts an index in range.
    m_buttonRecharge->setEnabled(false);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("traffic_rechargeUnactive_icon"), Button::Normal);
}

WBRechargeView::~WBRechargeView()
{
    // The popover is not a child of the panel, so it is not freed with it; the QPointer is null if
    // the list has already gone.
    if (m_popover) {
        m_popover->hide();
        m_popover->deleteLater();
    }
}

void WBRechargeView::setDetailTitleArr(const QStringList &titles)
{
    m_detailTitleArr = titles;
    // Cells read the titles only when built, so the table must reload for new titles to show.
    m_middleTableView->reloadData();
}

int WBRechargeView::chosenAmount() const
{
    return m_amountBar->chosenAmount();
}

int WBRechargeView::numberOfRows(TableView *, int)
{
    return 2;
}

TableViewCell *WBRechargeView::cellForRow(TableView *, const IndexPath &indexPath)
{
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->textLabel()->setText(indexPath.row == 0 ? QStringLiteral("充值单位") : QStringLiteral("充值卡号"));
    cell->detailTextLabel()->setFont(systemFont(14));
    // QStringList::value gives an empty string past the end, so fewer than two titles leave blank
    // details.
    cell->detailTextLabel()->setText(m_detailTitleArr.value(indexPath.row));
    return cell;
}

void WBRechargeView::handleShowMoney()
{
    // Centres the 272-high list vertically with 10 pixels on each side; a 400-high panel gives y =
    // (400 − 272) / 2 = 64.
    const QRect frame(10, (height() - kListHeight) / 2, width() - 20, kListHeight);
    // Each press stores the newly shown list in m_popover, overwriting the pointer to any earlier
    // one.
    m_popover = m_amountBar->showAmounts(this,
                                         {{QStringLiteral("100元"), QStringLiteral("ic_facebook.png")},
                                          {QStringLiteral("200元"), QStringLiteral("ic_twitter.png")},
                                          {QStringLiteral("500元"), QStringLiteral("ic_google_plus.png")}},
                                         frame, [panel = QPointer(this)](int index) {
                                             // The guarded pointer turns a pick into nothing if
                                             // the panel was deleted, for example by cancel,
                                             // before the list answered.
                                             if (panel)
                                                 panel->chooseAmountAtIndex(index);
                                         });
}

void WBRechargeView::chooseAmountAtIndex(int index)
{
    // An out-of-range index changes nothing, so the recharge button keeps its state.
    if (index < 0 || index >= kAmounts.size())
        return;
    // Index 1, for example, shows 200.
    m_amountBar->showAmount(kAmounts[index]);
    m_buttonRecharge->setEnabled(true);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("rechargeNowicon_iconD"), Button::Normal);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("rechargeNowicon_iconT"), Button::Selected);
}
