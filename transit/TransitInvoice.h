#pragma once

#include "cardclient/FMBusinessOrder.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

// Asks the card platform for the verification code of an order's invoice.
// The platform issues an order's code once and refuses every later request
// ("发票已领取"), so the answer must reach the user whatever became of the
// page that asked: one object of the application awaits it, keeps the code
// with its order in the store (to be shown again), and only one request is
// out at a time. A logout ends the wait for whoever shows it (UserLeft); the
// code that comes after it is kept for its user and shown to nobody.
class TransitInvoice : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Issued,  // the text is the message with the order's tail and the code
        NoToken, // the platform answered without a code
        Failed,  // the card client raised; the text is its error
        UserLeft, // told at the logout of the user who asked: a code that comes later is kept for them
    };
    Q_ENUM(Outcome)

    static TransitInvoice &shared();

    // Asks for the code of `order`'s main order; false, and nothing sent,
    // while another request is out.
    bool request(const FMBusinessOrder &order);
    bool isPending() const { return m_pending; }

    // The message that gives the user the order's last six digits and the code.
    static QString message(const FMData &order, const std::string &token);
    // That message with the code kept for `order`, if one is kept.
    static std::optional<QString> keptMessage(const FMData &order);

signals:
    // The platform issued the code of `order` (an order number), now kept;
    // before `finished` tells it.
    void issued(const FMData &order);
    void finished(TransitInvoice::Outcome outcome, const QString &text);

private:
    explicit TransitInvoice(QObject *parent = nullptr);

    bool m_pending = false;
};
