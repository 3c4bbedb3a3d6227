#pragma once

#include "platform/ui/PopoverListView.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Button;

// The amount bar of a top-up: a label on the left and, filling the rest, the
// button that shows what was picked ("请点击选择金额" in grey before a pick).
// The button's tap opens the popover list of amounts the owner gives.
class TransitAmountBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kListRowHeight = 60;

    TransitAmountBar(const QString &label, const QRect &frame, QWidget *parent);

    Button *buttonMoney() const { return m_buttonMoney; }
    // The amount picked, in yuan; 0 before a pick.
    int chosenAmount() const;
    // Shows the amount on the button, in black.
    void showAmount(int yuan);
    // The list of amounts over `view` at `frame` (in the view's coordinates);
    // a tapped row reports its index.
    PopoverListView *showAmounts(QWidget *view, const QList<PopoverListView::Row> &rows, const QRect &frame,
                                 const std::function<void(int)> &picked);

private:
    Button *m_buttonMoney;
};
