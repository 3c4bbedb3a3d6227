#pragma once

#include "platform/ui/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class Button;
class TransitAmountBar;
#include "platform/ui/PopoverListView.h"

// The amount panel of a top-up: who is paid and which card, the amount the
// user picks from a popover list (100, 200 or 500 yuan), "暂不充值" and
// "立即充值" (enabled once an amount is picked; the card page attaches it).
class WBRechargeView : public QWidget, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kTableHeight = 88;
    static constexpr int kBarHeight = 40;
    static constexpr int kListHeight = 272;
    static inline const QList<int> kAmounts = {100, 200, 500};

    explicit WBRechargeView(const QRect &frame, QWidget *parent = nullptr);
    // The amount list lies over the whole window, not inside the panel: it
    // leaves with the panel (a load that ends removes the panel under it).
    ~WBRechargeView() override;

    Button *buttonMoney() const { return m_buttonMoney; }
    Button *buttonRecharge() const { return m_buttonRecharge; }
    Button *buttonCancel() const { return m_buttonCancel; }
    TableView *middleTableView() const { return m_middleTableView; }
    QStringList detailTitleArr() const { return m_detailTitleArr; }
    void setDetailTitleArr(const QStringList &titles);
    // The amount picked, in yuan; 0 before a pick.
    int chosenAmount() const;
    PopoverListView *popoverList() const { return m_popover; }

    void handleShowMoney();
    void chooseAmountAtIndex(int index);

private:
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

    TableView *m_middleTableView;
    TransitAmountBar *m_amountBar;
    Button *m_buttonMoney;
    Button *m_buttonCancel;
    Button *m_buttonRecharge;
    QStringList m_detailTitleArr;
    QPointer<PopoverListView> m_popover;
};
