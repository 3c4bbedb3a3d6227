#pragma once

#include "cardclient/FMCardAppRecord.h"
#include "platform/ui/TableViewCell.h"

class QLabel;
class URLImageView;

// A trade record read from the card on the record page: the kind of trade
// with its icon, the amount, the balance after it and the date.
class TradeQueryCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    static inline const QString kReuseIdentifier = QStringLiteral("tradeRcoder");

    explicit TradeQueryCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    void configeTradeCellWithData(const FMCardAppRecord &record);

    URLImageView *iconView() const { return m_iconView; }
    QString iconName() const { return m_iconName; }
    QLabel *labelRecharge() const { return m_labelRecharge; }
    QLabel *labelRechargeStyle() const { return m_labelRechargeStyle; }
    QLabel *balanceLabel() const { return m_balanceLabel; }
    QLabel *labelDate() const { return m_labelDate; }

private:
    void initSubViews();
    void setIcon(const QString &name);

    URLImageView *m_iconView = nullptr;
    QString m_iconName;
    QLabel *m_labelRecharge = nullptr;
    QLabel *m_labelRechargeStyle = nullptr;
    QLabel *m_balanceLabel = nullptr;
    QLabel *m_labelDate = nullptr;
};
