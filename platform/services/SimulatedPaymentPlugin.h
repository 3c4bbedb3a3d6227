#pragma once

#include "platform/services/PaymentPlugin.h"

#include <QStringList>

// The payment plugin of tests, configured per test: it pays through the
// simulated card platform's control connection and reports "success", or
// reports "fail", "cancel", nothing or any other text without paying; two
// switches report "success" without paying, or pay and report nothing.
// Every start is recorded.
class SimulatedPaymentPlugin : public PaymentPlugin
{
public:
    enum class Outcome { Pay, Fail, Cancel, NoResult, OtherText, SuccessWithoutPaying, PayAndReportNothing };

    explicit SimulatedPaymentPlugin(Outcome outcome = Outcome::Pay, QString otherText = QString());

    bool startPay(const QString &transactionNumber, const QString &mode, QObject *presenter, Result result) override;

    void setOutcome(Outcome outcome, QString otherText = QString());
    QStringList started() const { return m_started; }
    QStringList modes() const { return m_modes; }
    int results() const { return m_results; }

private:
    Outcome m_outcome;
    QString m_otherText;
    QStringList m_started;
    QStringList m_modes;
    int m_results = 0;
};
