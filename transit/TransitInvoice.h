#pragma once

#include "cardclient/FMBusinessOrder.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

// Asks the card platform for the verification code of an order's invoice.
// The platform issues an order's code once, to the ask it answers, and
// refuses every later request ("发票已领取"), so the answer must reach the
// user whatever became of the page that asked: one object of the application
// awaits it, keeps the code with its order in the store (to be shown again),
// and only one request is out at a time. The ask goes out once: before it,
// the order is marked as asked in the store; when no answer comes (a platform
// slower than the card client waits, a quit) the order is read back from the
// platform, which says whether a code was given but not the code itself, and
// the row then says what became of it; the next ask reads it back first. A
// logout ends the wait for whoever shows it (UserLeft); the code that comes
// after it is kept for its user and shown to nobody.
class TransitInvoice : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Issued,   // the text is the message with the order's tail and the code
        NoToken,  // the platform answered without a code
        Failed,   // the card client raised, or no answer came; the text says why
        Taken,    // the platform gave the code before, to an ask whose answer never came here, or elsewhere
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
    // What a row whose code was given says when no code is kept for it.
    static QString takenMessage(const FMData &order);

    // The platform's refusal: the order's code was given before.
    static constexpr int32_t kInvoiceTakenErrorId = 1114;
    static inline const QString kTakenText = QStringLiteral("该订单的发票验证码已领取过，平台不再发出");
    static inline const QString kLostText =
        QStringLiteral("该订单的发票验证码已由平台发出，但因网络中断未能送达本机，请联系客服领取发票");
    static inline const QString kNotGivenText = QStringLiteral("领取发票未完成(网络中断)，请重试");
    static inline const QString kUnknownText = QStringLiteral("未能确认发票是否已领取(网络中断)，请稍后重试");

signals:
    // The platform issued the code of `order` (an order number), now kept;
    // before `finished` tells it.
    void issued(const FMData &order);
    // The platform gave `order`'s code before: its row reads as taken.
    void taken(const FMData &order);
    void finished(TransitInvoice::Outcome outcome, const QString &text);

private:
    explicit TransitInvoice(QObject *parent = nullptr);

    bool m_pending = false;
};
