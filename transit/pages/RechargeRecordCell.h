#pragma once

#include "cardclient/FMBusinessOrder.h"
#include "platform/ui/TableViewCell.h"

class Button;
class QLabel;
class URLImageView;

// A recharge order of the card platform on the record page: the amount, the
// date, the masked order number, the state with its icon and the invoice
// button. The page reads `tradeState` and `businessOrder` of a tapped row.
class RechargeRecordCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    static inline const QString kReuseIdentifier = QStringLiteral("rechargeRcoder");

    explicit RechargeRecordCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    void configureCellWithBusinessOrder(const FMBusinessOrder &order);
    // What this phone knows of the shown order's taken invoice: its code is
    // kept (a tap shows it again), or the platform gave it to an ask of this
    // phone whose answer never came (the row says so; a tap says more).
    enum class InvoiceHere { Nothing, CodeKept, NotReceived };
    void setInvoiceHere(InvoiceHere here);

    qint64 tradeState() const { return m_tradeState; }
    const FMBusinessOrder &businessOrder() const { return m_businessOrder; }

    URLImageView *iconView() const { return m_iconView; }
    QString iconName() const { return m_iconName; }
    QLabel *labelRecharge() const { return m_labelRecharge; }
    QLabel *labelDate() const { return m_labelDate; }
    Button *ticketButton() const { return m_ticketButton; }
    QLabel *orderLabel() const { return m_orderLabel; }
    QLabel *labelRechargeState() const { return m_labelRechargeState; }

private:
    void initSubViews();
    void setIcon(const QString &name);
    void setTicketTitle(const QString &title);

    URLImageView *m_iconView = nullptr;
    QString m_iconName;
    QLabel *m_labelRecharge = nullptr;
    QLabel *m_labelDate = nullptr;
    Button *m_ticketButton = nullptr;
    QLabel *m_orderLabel = nullptr;
    QLabel *m_labelRechargeState = nullptr;
    qint64 m_tradeState = 0;
    FMBusinessOrder m_businessOrder;
};
