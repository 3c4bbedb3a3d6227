#include "transit/TransitInvoice.h"

#include "app/UserSession.h"
#include "app/WBLogSingleton.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/ServiceRegistry.h"
#include "transit/CardWorker.h"
#include "transit/InvoiceCodeTable.h"
#include "transit/TransitCardClient.h"
#include "transit/TransitRowTexts.h"

#include <memory>
#include <optional>

namespace {

// What the card worker brings back: the code, or the error raised.
struct Answer
{
    std::string token;
    std::optional<FMBusinessException> error;
};

} // namespace

TransitInvoice::TransitInvoice(QObject *parent)
    : QObject(parent)
{
    // The user who asked leaves: whoever waits for the answer hears now; the
    // card platform's answer is still kept when it comes.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] {
        if (m_pending)
            emit finished(Outcome::UserLeft, QString());
    });
}

TransitInvoice &TransitInvoice::shared()
{
    // A reset drops a request still out: its answer goes with the object.
    return ServiceRegistry::single<TransitInvoice>("TransitInvoice", [] { return new TransitInvoice; });
}

QString TransitInvoice::message(const FMData &order, const std::string &token)
{
    return QStringLiteral("请凭借此信息到dodi上海任一网点领取发票。订单号（后六位）：<%1>，验证码：<%2>。")
        .arg(TransitRowTexts::orderTail(order), QString::fromStdString(token));
}

std::optional<QString> TransitInvoice::keptMessage(const FMData &order)
{
    if (const std::optional<std::string> code = InvoiceCodeTable::codeOf(order))
        return message(order, *code);
    return std::nullopt;
}

bool TransitInvoice::request(const FMBusinessOrder &order)
{
    if (m_pending)
        return false;
    m_pending = true;
    CardWorker::sharedInstance().run<Answer>(
        this,
        [mainOrder = order.mainOrder] {
            Answer answer;
            try {
                answer.token = TransitCardClient::prepared().getInvoiceTokenForOrder(mainOrder);
            } catch (const FMBusinessException &e) {
                answer.error = e;
            }
            return answer;
        },
        // The code is the user's who asked, whoever is logged in when it comes.
        [this, orderNumber = order.order, userId = InvoiceCodeTable::currentUser(),
         session = UserSession::current()](const Answer &answer) {
            m_pending = false;
            // After a logout the code is kept for its user, who sees it on the
            // order's row at their next login; they heard of the logout's
            // end of the request already, and nothing is shown to whoever
            // uses the app now.
            if (!UserSession::isCurrent(session)) {
                if (!answer.error && !answer.token.empty())
                    InvoiceCodeTable::keep(userId, orderNumber, answer.token);
                return;
            }
            // Every raised error, the platform's refusal or the card client's
            // own (a code left out or too long: a negative id).
            if (answer.error) {
                const QString text = QStringLiteral("异常id%1 %2")
                                         .arg(answer.error->errorId())
                                         .arg(QString::fromStdString(answer.error->errorMessage()));
                WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("vu+查询发现异常%1 \n").arg(text));
                return emit finished(Outcome::Failed, text);
            }
            if (answer.token.empty())
                return emit finished(Outcome::NoToken, QStringLiteral("获取发票信息出错"));
            // Kept before it is shown: the platform will not issue it again.
            InvoiceCodeTable::keep(userId, orderNumber, answer.token);
            emit issued(orderNumber);
            emit finished(Outcome::Issued, message(orderNumber, answer.token));
        });
    return true;
}
