#pragma once

#include "platform/services/PaymentPlugin.h"

// The payment plugin of the desktop: a small dialog over the presenting page
// offers pay, fail and cancel. Pay tells the simulated card platform that the
// pay order is paid and then reports "success" ("fail" when the platform did
// not take it); fail and cancel pay nothing.
class DesktopPaymentPlugin : public PaymentPlugin
{
public:
    enum class Choice { Pay, Fail, Cancel };
    // Shows the dialog over `presenter` and hands the user's choice to `chosen`.
    using Dialog = std::function<void(QObject *presenter, const QString &transactionNumber,
                                      std::function<void(Choice)> chosen)>;

    // The shell installs the dialog of the widget layer.
    static void setDialog(Dialog dialog);

    bool startPay(const QString &transactionNumber, const QString &mode, QObject *presenter, Result result) override;
};
