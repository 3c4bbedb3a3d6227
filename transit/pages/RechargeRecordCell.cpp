/*
 * Lays out one row of the recharge-order list and fills it from an FMBusinessOrder. The
 * constructor builds fixed-position labels and an invoice button once.
 * configureCellWithBusinessOrder rewrites their texts and icon for each order a reused row shows,
 * and setInvoiceHere later adjusts the invoice button from what the phone knows. Wording, enabling
 * and icon names come from TransitRowTexts, while the cell keeps the order and its trade state for
 * the page to read on a tap.
 */
#include "transit/pages/RechargeRecordCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "transit/TransitRowTexts.h"
#include "transit/pages/TransitRowViews.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

constexpr int kAmountSize = 15;
constexpr int kDateSize = 13;
const QColor kAmountColour(87, 205, 93);
const QColor kTicketColour(250, 174, 28);
// Upper limit for the invoice button's width; setTicketTitle shrinks the button to its title below
// this.
constexpr int kTicketWidth = 150;

} // namespace

using namespace TransitRowViews;

RechargeRecordCell::RechargeRecordCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    // Taps go to the page's own handling; the row shows no highlight.
    setSelectionStyle(SelectionStyleNone);
    initSubViews();
}

void RechargeRecordCell::initSubViews()
{
    QWidget *content = contentView();
    m_iconView = icon(content, TransitRowTexts::kRechargeIcon);
    m_iconName = TransitRowTexts::kRechargeIcon;
    // QRect::right() is x + width − 1, so + 1 gives the first pixel past the icon and + 5 the gap.
    // For example, an icon at x 10 that is 50 wide gives right 59 and left 65.
    const int left = m_iconView->geometry().right() + 1 + 5;
    // Sample texts fill the labels until an order is configured.
    m_labelRecharge = label(content, left, 10, 120, kAmountSize, QStringLiteral("充值1000.00元"), kAmountColour);
    m_labelDate = label(content, left, m_labelRecharge->geometry().bottom() + 1 + 5, 170, kDateSize,
                        QStringLiteral("0000.00.00 00:00:00"), kLightGrey);
    m_ticketButton = new Button(content);
    QFont font;
    font.setPixelSize(kAmountSize);
    m_ticketButton->setFont(font);
    m_ticketButton->setTitleColor(kTicketColour);
    // Exactly one line of the amount font tall, placed 5 px below the date.
    m_ticketButton->setGeometry(left, m_labelDate->geometry().bottom() + 1 + 5, kTicketWidth, lineHeight(kAmountSize));
    // Starts with the title for invoice status 0 until an order sets its own.
    setTicketTitle(TransitRowTexts::invoiceButtonTitle(0));
    const int width = Screen::width();
    // Right-aligned and ending 20 px from the screen's right edge; the state label below ends at
    // the same edge.
    m_orderLabel = label(content, width - 200, m_labelRecharge->y(), 180, kAmountSize, QStringLiteral("订单:**000000"),
                         Qt::black, Qt::AlignRight | Qt::AlignVCenter);
    m_labelRechargeState = label(content, width - 160, m_orderLabel->geometry().bottom() + 1 + 5, 140, kAmountSize,
                                 QString(), kLightGrey, Qt::AlignRight | Qt::AlignVCenter);
}

void RechargeRecordCell::configureCellWithBusinessOrder(const FMBusinessOrder &order)
{
    m_businessOrder = order;
    m_tradeState = order.tradeState;
    m_labelRecharge->setText(TransitRowTexts::rechargeAmountText(order.amount));
    m_labelDate->setText(TransitRowTexts::tradeDateText(order.tradeDate, order.tradeTime));
    setTicketTitle(TransitRowTexts::invoiceButtonTitle(order.invoiceStatus));
    // Enabled from the invoice status alone here; setInvoiceHere can change it afterwards.
    m_ticketButton->setEnabled(TransitRowTexts::invoiceButtonEnabled(order.invoiceStatus));
    m_orderLabel->setText(TransitRowTexts::maskedOrderText(order.order));
    setIcon(TransitRowTexts::stateIconName(order.tradeState));
    // A state outside the table keeps the text the row had.
    if (const auto state = TransitRowTexts::stateText(order.tradeState))
        m_labelRechargeState->setText(*state);
    // Whether the invoice button appears depends on the trade state, not on the invoice status.
    m_ticketButton->setVisible(TransitRowTexts::invoiceButtonVisible(order.tradeState));
}

void RechargeRecordCell::setInvoiceHere(InvoiceHere here)
{
    // Uses the stored order, so it must follow configureCellWithBusinessOrder for the same row.
    const qint64 status = m_businessOrder.invoiceStatus;
    setTicketTitle(TransitRowTexts::invoiceButtonTitle(status, here == InvoiceHere::NotReceived));
    m_ticketButton->setEnabled(TransitRowTexts::invoiceButtonEnabled(status, here != InvoiceHere::Nothing));
}

void RechargeRecordCell::setTicketTitle(const QString &title)
{
    m_ticketButton->setText(title);
    // The title sits at the left edge: the button is as wide as the title it
    // shows now, so a reused row's longer title shows whole.
    const int titleWidth = QFontMetrics(m_ticketButton->font()).horizontalAdvance(title) + 4;
    m_ticketButton->resize(std::min(titleWidth, kTicketWidth), m_ticketButton->height());
}

void RechargeRecordCell::setIcon(const QString &name)
{
    // A reused row that already shows this icon skips reloading it.
    if (name == m_iconName)
        return;
    m_iconName = name;
    TransitRowViews::setIcon(m_iconView, name);
}
