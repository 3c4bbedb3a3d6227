#include "transit/pages/WBRechargeView.h"

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PopoverListView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

namespace {

constexpr int kLabelWidth = 100;
constexpr int kLineHeight = 30;
constexpr int kMoneyInset = 15;
const QColor kLightGrey(200, 200, 200);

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
    setStyleSheet(QStringLiteral("WBRechargeView { background: rgb(239, 239, 244); }"));
    const int w = frame.width();

    m_middleTableView = new TableView(QRect(0, 0, w, kTableHeight), TableView::Plain, this);
    m_middleTableView->setScrollEnabled(false);
    m_middleTableView->setDataSource(this);
    m_middleTableView->setDelegate(this);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("amountBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#amountBar { background: white; }"));
    bar->setGeometry(0, kTableHeight, w, kBarHeight);
    auto *line = new QWidget(bar);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgb(200, 200, 200);"));
    line->setGeometry(0, kBarHeight - 1, w, 1);
    const int lineTop = (kBarHeight - kLineHeight) / 2;
    auto *label = new QLabel(QStringLiteral("   充值金额"), bar);
    label->setFont(systemFont(16));
    label->setStyleSheet(QStringLiteral("background: white;"));
    label->setGeometry(0, lineTop, kLabelWidth, kLineHeight);

    m_buttonMoney = new Button(bar);
    m_buttonMoney->setObjectName(QStringLiteral("buttonMoney"));
    m_buttonMoney->setGeometry(kLabelWidth, lineTop, w - kLabelWidth, kLineHeight);
    m_buttonMoney->setText(QStringLiteral("请点击选择金额"));
    m_buttonMoney->setTitleColor(kLightGrey);
    m_buttonMoney->setStyleSheet(QStringLiteral("background: white;"));
    m_buttonMoney->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter, kMoneyInset);
    connect(m_buttonMoney, &Button::pressed, this, &WBRechargeView::handleShowMoney);

    const int buttonsTop = kTableHeight + kBarHeight + 20;
    m_buttonCancel = new Button(this);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->setGeometry(10, buttonsTop, 80, 35);
    m_buttonCancel->setText(QStringLiteral("暂不充值"));
    m_buttonCancel->setTitleColor(Qt::white);
    m_buttonCancel->setBackgroundImage(QStringLiteral("traffic_rechargeBtnD_icon"), Button::Normal);
    m_buttonCancel->setBackgroundImage(QStringLiteral("traffic_rechargeBtnT_icon"), Button::Selected);
    connect(m_buttonCancel, &Button::clicked, this, [this] {
        hide();
        deleteLater();
    });

    m_buttonRecharge = new Button(this);
    m_buttonRecharge->setObjectName(QStringLiteral("buttonRecharge"));
    m_buttonRecharge->setGeometry(10 + 80 + 20, buttonsTop, w - 120, 35);
    m_buttonRecharge->setText(QStringLiteral("立即充值"));
    m_buttonRecharge->setTitleColor(Qt::white);
    m_buttonRecharge->setEnabled(false);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("traffic_rechargeUnactive_icon"), Button::Normal);
}

void WBRechargeView::setDetailTitleArr(const QStringList &titles)
{
    m_detailTitleArr = titles;
    m_middleTableView->reloadData();
}

int WBRechargeView::chosenAmount() const
{
    return m_buttonMoney->text().toInt();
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
    cell->detailTextLabel()->setText(m_detailTitleArr.value(indexPath.row));
    return cell;
}

void WBRechargeView::handleShowMoney()
{
    const QRect frame(10, (height() - kListHeight) / 2, width() - 20, kListHeight);
    m_popover = new PopoverListView(QStringLiteral("充值金额"),
                                    {{QStringLiteral("100元"), QStringLiteral("ic_facebook.png")},
                                     {QStringLiteral("200元"), QStringLiteral("ic_twitter.png")},
                                     {QStringLiteral("500元"), QStringLiteral("ic_google_plus.png")}},
                                    kListRowHeight, frame);
    m_popover->setClickedHandler([this](int index) { chooseAmountAtIndex(index); });
    m_popover->showInView(this);
}

void WBRechargeView::chooseAmountAtIndex(int index)
{
    if (index < 0 || index >= kAmounts.size())
        return;
    m_buttonMoney->setText(QString::number(kAmounts[index]));
    m_buttonMoney->setTitleColor(Qt::black);
    m_buttonRecharge->setEnabled(true);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("rechargeNowicon_iconD"), Button::Normal);
    m_buttonRecharge->setBackgroundImage(QStringLiteral("rechargeNowicon_iconT"), Button::Selected);
}
