#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The bank-card payment plugin: started with a transaction number of the
// card platform's pay order, a mode ("00") and the page it presents itself
// over, it reports one result text, "success", "fail" or "cancel", or none.
class PaymentPlugin
{
public:
    using Result = std::function<void(const std::optional<QString> &result)>;

    virtual ~PaymentPlugin() = default;
    // False when the payment could not be started (the result then never comes).
    virtual bool startPay(const QString &transactionNumber, const QString &mode, QObject *presenter, Result result) = 0;

    static PaymentPlugin &shared();
    static void setShared(std::unique_ptr<PaymentPlugin> plugin);
};
