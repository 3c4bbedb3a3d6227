/*
 * Records each startPay call, then sends its result report by the configured outcome. A paying
 * outcome asks PaymentSimControl::markPaid to pay and turns its answer into "success" or "fail".
 * Every other outcome posts a fixed report without paying. Every report passes through one
 * counter, so results() tells how many reports have arrived. setOutcome only affects later starts,
 * because the text is copied into the report when startPay runs.
 */
#include "platform/services/SimulatedPaymentPlugin.h"

#include "platform/services/PaymentSimControl.h"

#include <QPointer>
#include <QTimer>

SimulatedPaymentPlugin::SimulatedPaymentPlugin(Outcome outcome, QString otherText)
    : m_outcome(outcome)
    , m_otherText(std::move(otherText))
{
}

void SimulatedPaymentPlugin::setOutcome(Outcome outcome, QString otherText)
{
    m_outcome = outcome;
    m_otherText = std::move(otherText);
}

bool SimulatedPaymentPlugin::startPay(const QString &transactionNumber, const QString &mode, QObject *presenter,
                                      Result result)
{
    // A null presenter returns false before anything is recorded, so started() and modes() stay
    // the same length.
    if (!presenter)
        return false;
    m_started << transactionNumber;
    m_modes << mode;
    // Reports come later, as the plugin's page would send them.
    auto report = [this, result](std::optional<QString> text) {
        // Counted before the callback runs, so a callback that checks results() already sees its
        // own report.
        ++m_results;
        result(text);
    };
    // The presenter is the timer's context, so if the presenter is destroyed before the event loop
    // turns, the report is dropped and not counted.
    auto later = [presenter, report](std::optional<QString> text) {
        QTimer::singleShot(0, presenter, [report, text] { report(text); });
    };
    switch (m_outcome) {
    case Outcome::Pay:
    case Outcome::PayAndReportNothing: {
        // PayAndReportNothing still marks the transaction paid, but the callback stays silent and
        // results() does not grow.
        const bool reports = m_outcome == Outcome::Pay;
        PaymentSimControl::markPaid(transactionNumber, presenter, [report, reports](bool paid) {
            if (reports)
                report(paid ? QStringLiteral("success") : QStringLiteral("fail"));
        });
        break;
    }
    case Outcome::Fail: later(QStringLiteral("fail")); break;
    case Outcome::Cancel: later(QStringLiteral("cancel")); break;
    case Outcome::NoResult: later(std::nullopt); break;
    case Outcome::OtherText: later(m_otherText); break;
    case Outcome::SuccessWithoutPaying: later(QStringLiteral("success")); break;
    }
    return true;
}
