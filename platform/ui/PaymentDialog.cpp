/*
 * Shows a payment alert over `presenter` that names the transaction and offers cancel, pay and
 * fail. It hands `chosen` the clicked button: index 1 is Pay, 2 is Fail, and any other index is
 * Cancel.
 */
#include "platform/ui/PaymentDialog.h"

#include "platform/ui/AlertView.h"

AlertView *PaymentDialog::show(QWidget *presenter, const QString &transactionNumber, std::function<void(Button)> chosen)
{
    auto *alert = new AlertView(QStringLiteral("银联支付"), QStringLiteral("交易号 %1").arg(transactionNumber),
                                QStringLiteral("取消"), {QStringLiteral("支付"), QStringLiteral("支付失败")});
    alert->setObjectName(QStringLiteral("paymentDialog"));
    alert->setClickedHandler([chosen = std::move(chosen)](int index) {
        chosen(index == Pay ? Pay : index == Fail ? Fail : Cancel);
    });
    alert->showInView(presenter);
    return alert;
}
