#pragma once

#include "platform/ui/PopoverListView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Button;
class TransitAmountBar;
class TransitCardHeader;

// "空中充值": an early sample of the top-up page, kept as built. The card
// header with fixed sample texts, who is paid and which card, and the amount
// bar whose list (10 to 100 yuan) enables "立即充值"; that button does
// nothing. No control of the app opens it.
class TrafficRechargeViewController : public ViewController,
                                      public TableView::DataSource,
                                      public TableView::Delegate
{
    Q_OBJECT
public:
    static inline const QList<int> kAmounts = {10, 20, 50, 100};

    explicit TrafficRechargeViewController(QWidget *parent = nullptr);

    TransitCardHeader *header() const { return m_header; }
    TableView *tableView() const { return m_tableView; }
    TransitAmountBar *amountBar() const { return m_amountBar; }
    Button *buttonRecharge() const { return m_buttonRecharge; }
    PopoverListView *popoverList() const { return m_popover; }

    void handleShowMoney();
    void chooseAmountAtIndex(int index);

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    TransitCardHeader *m_header = nullptr;
    TableView *m_tableView = nullptr;
    TransitAmountBar *m_amountBar = nullptr;
    Button *m_buttonRecharge = nullptr;
    QPointer<PopoverListView> m_popover;
};
