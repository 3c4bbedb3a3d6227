/*
 * A table row for one trade record read from the card. The constructor builds an icon and four
 * labels once, with sample texts. configeTradeCellWithData then overwrites every text from an
 * FMCardAppRecord each time the row is shown or reused. The icon name is kept beside the view, so
 * a reused row reloads its picture only when the trade type needs a different one.
 */
#include "transit/pages/TradeQueryCell.h"

#include "app/WBLogSingleton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "transit/TransitRowTexts.h"
#include "transit/pages/TransitRowViews.h"

#include <QLabel>

namespace {

constexpr int kAmountSize = 15;
constexpr int kKindSize = 13;

} // namespace

using namespace TransitRowViews;

TradeQueryCell::TradeQueryCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubViews();
    setSelectionStyle(SelectionStyleNone);
}

void TradeQueryCell::initSubViews()
{
    QWidget *content = contentView();
    m_iconView = icon(content, TransitRowTexts::kRechargeIcon);
    m_iconName = TransitRowTexts::kRechargeIcon;
    // QRect::right() is the last pixel inside the icon, so +1 steps past it and +5 leaves a gap;
    // an icon at x 10 and 40 wide gives right() 49 and puts the labels at 55.
    const int left = m_iconView->geometry().right() + 1 + 5;
    m_labelRecharge = label(content, left, m_iconView->y(), 120, kAmountSize, QStringLiteral("充值1000.00元"));
    m_labelRechargeStyle = label(content, left, m_labelRecharge->geometry().bottom() + 1 + 5, 120, kKindSize,
                                 QStringLiteral("(网上充值)"), kLightGrey);
    m_balanceLabel = label(content, Screen::width() - 140, m_labelRecharge->y(), 120, kAmountSize,
                           QStringLiteral("余额:1000.00"));
    m_labelDate = label(content, m_balanceLabel->x(), m_balanceLabel->geometry().bottom() + 1 + 5, 170, kKindSize,
                        QStringLiteral("0000.00.00 00:00:00"), kLightGrey);
}

void TradeQueryCell::configeTradeCellWithData(const FMCardAppRecord &record)
{
    // Goes through the member setIcon, which skips the load when this type's icon is already
    // shown.
    setIcon(TransitRowTexts::tradeIconName(record.tradeType));
    m_labelRecharge->setText(TransitRowTexts::tradeAmountText(record.tradeType, record.amount));
    m_labelRechargeStyle->setText(TransitRowTexts::tradeKindText(record.tradeType));
    WBLogSingleton::sharedSingleTon().writeLog(TransitRowTexts::tradeLogLine(record.balance));
    m_balanceLabel->setText(TransitRowTexts::balanceText(record.balance));
    m_labelDate->setText(TransitRowTexts::tradeDateText(record.tradeDate, record.tradeTime));
}

void TradeQueryCell::setIcon(const QString &name)
{
    // The cached name starts as the recharge icon that initSubViews loaded, so a recharge row
    // needs no reload.
    if (name == m_iconName)
        return;
    m_iconName = name;
    TransitRowViews::setIcon(m_iconView, name);
}
