/*
 * Builds the bar's white background, a one-pixel grey line along its bottom, a title label and the
 * amount button. The button's text doubles as the record of the picked amount: showAmount writes a
 * number there and chosenAmount reads it back.
 */
#include "transit/pages/TransitAmountBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr int kLabelWidth = 100;
constexpr int kLineHeight = 30;
constexpr int kMoneyInset = 15;
const QColor kLightGrey(200, 200, 200);

} // namespace

TransitAmountBar::TransitAmountBar(const QString &label, const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("amountBar"));
    // Without WA_StyledBackground, a plain QWidget does not paint the style sheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#amountBar { background: white; }"));
    setGeometry(frame);
    const int w = frame.width();
    auto *line = new QWidget(this);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgb(200, 200, 200);"));
    line->setGeometry(0, frame.height() - 1, w, 1);
    // Centres the 30-pixel row vertically: in a bar of kHeight 40 it starts at 5.
    const int lineTop = (frame.height() - kLineHeight) / 2;
    auto *title = new Label(label, this);
    QFont font;
    font.setPixelSize(16);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("background: white;"));
    title->setGeometry(0, lineTop, kLabelWidth, kLineHeight);

    m_buttonMoney = new Button(this);
    m_buttonMoney->setObjectName(QStringLiteral("buttonMoney"));
    m_buttonMoney->setGeometry(kLabelWidth, lineTop, w - kLabelWidth, kLineHeight);
    m_buttonMoney->setText(QStringLiteral("请点击选择金额"));
    m_buttonMoney->setTitleColor(kLightGrey);
    m_buttonMoney->setStyleSheet(QStringLiteral("background: white;"));
    m_buttonMoney->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter, kMoneyInset);
}

int TransitAmountBar::chosenAmount() const
{
    // QString::toInt gives 0 for the grey placeholder text, which is how a bar with no pick
    // reports 0.
    return m_buttonMoney->text().toInt();
}

void TransitAmountBar::showAmount(int yuan)
{
    m_buttonMoney->setText(QString::number(yuan));
    m_buttonMoney->setTitleColor(Qt::black);
}

PopoverListView *TransitAmountBar::showAmounts(QWidget *view, const QList<PopoverListView::Row> &rows,
                                                const QRect &frame, const std::function<void(int)> &picked)
{
    // The popover is made without a parent and placed by showInView; each of its rows is
    // kListRowHeight high.
    auto *popover = new PopoverListView(QStringLiteral("充值金额"), rows, kListRowHeight, frame);
    popover->setClickedHandler(picked);
    popover->showInView(view);
    return popover;
}
