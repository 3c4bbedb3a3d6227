#pragma once

#include <QString>

#include <functional>

class AlertView;
class QWidget;

// The desktop stand-in of the bank-card payment page: a small alert over the
// presenting page that names the transaction and offers pay, fail and cancel.
class PaymentDialog
{
public:
    enum Button { Cancel = 0, Pay = 1, Fail = 2 };

    static AlertView *show(QWidget *presenter, const QString &transactionNumber, std::function<void(Button)> chosen);
};
