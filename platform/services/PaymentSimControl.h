#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The simulated card platform's control connection, where the stand-ins of
// the payment plugin say that a pay order was paid: one line "paid <number>",
// answered "ok" or "unknown". Its address ("127.0.0.1:PORT") is the setting
// `payment.simControl`; without it nothing is paid.
class PaymentSimControl
{
public:
    static QString address();
    // Tells the platform; `done` gets true on "ok", on the thread of `context`.
    static void markPaid(const QString &transactionNumber, QObject *context, std::function<void(bool paid)> done);
};
