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

// What the platform says of an order's invoice when it is read back.
enum class ReadBack { None, NotGiven, Given, Unknown };

// What the card worker brings back: the code, or the error raised, and what
// a read back found.
struct Answer
{
    std::string token;
    std::optional<FMBusinessException> error;
    ReadBack readBack = ReadBack::None;
    bool askedBefore = false; // an earlier ask of this user's for the order got no answer
};

ReadBack readBack(FMNfcosClientManager &fm, const FMData &order)
{
    try {
        return fm.queryBusinessOrderByNumber(order).invoiceStatus == 0 ? ReadBack::NotGiven : ReadBack::Given;
    } catch (const FMBusinessException &e) {
        WBLogSingleton::sharedSingleTon().writeLog(
            QStringLiteral("invoice read back failed: %1 \n").arg(QString::fromStdString(e.what())));
        return ReadBack::Unknown;
    }
}

// On the card worker: an order asked for before without an answer is read
// back first, and asked for only when no code was given; an ask that got no
// answer is read back at once.
Answer ask(const FMData &mainOrder, const FMData &order, bool askedBefore)
{
    Answer answer;
    answer.askedBefore = askedBefore;
    try {
        FMNfcosClientManager &fm = TransitCardClient::prepared();
        if (askedBefore) {
            answer.readBack = readBack(fm, order);
            if (answer.readBack != ReadBack::NotGiven)
                return answer;
        }
        try {
            answer.token = fm.getInvoiceTokenForOrder(mainOrder);
        } catch (const FMBusinessException &e) {
            answer.error = e;
            answer.readBack = e.answerLost() ? readBack(fm, order) : ReadBack::None;
        }
    } catch (const FMBusinessException &e) {
        answer.error = e;
    }
    return answer;
}

// Tells the answer on the GUI thread and keeps or forgets what it gave.
void tell(TransitInvoice &invoice, const FMData &order, qint64 userId, const Answer &answer)
{
    switch (answer.readBack) {
    case ReadBack::Given:
        // Given to an ask whose answer never came: the platform keeps no way
        // to read the code back, so the row says what became of it.
        emit invoice.taken(order);
        return emit invoice.finished(TransitInvoice::Outcome::Taken, TransitInvoice::kLostText);
    case ReadBack::NotGiven:
        if (answer.error)
            return emit invoice.finished(TransitInvoice::Outcome::Failed, TransitInvoice::kNotGivenText);
        break;
    case ReadBack::Unknown: return emit invoice.finished(TransitInvoice::Outcome::Failed, TransitInvoice::kUnknownText);
    case ReadBack::None: break;
    }
    if (answer.error && answer.error->errorId() == TransitInvoice::kInvoiceTakenErrorId) {
        // Given before: to an ask of ours whose answer never came (the mark
        // stays and says so), or elsewhere.
        if (!answer.askedBefore)
            InvoiceCodeTable::forgetAsk(userId, order);
        emit invoice.taken(order);
        return emit invoice.finished(TransitInvoice::Outcome::Taken, TransitInvoice::takenMessage(order));
    }
    // Every other raised error, the platform's refusal or the card client's
    // own (a code left out or too long: a negative id): nothing was given.
    if (answer.error) {
        InvoiceCodeTable::forgetAsk(userId, order);
        const QString text = QStringLiteral("异常id%1 %2")
                                 .arg(answer.error->errorId())
                                 .arg(QString::fromStdString(answer.error->errorMessage()));
        WBLogSingleton::sharedSingleTon().writeLog(QStringLiteral("vu+查询发现异常%1 \n").arg(text));
        return emit invoice.finished(TransitInvoice::Outcome::Failed, text);
    }
    if (answer.token.empty())
        return emit invoice.finished(TransitInvoice::Outcome::NoToken, QStringLiteral("获取发票信息出错"));
    // Kept before it is shown: the platform will not issue it again.
    InvoiceCodeTable::keep(userId, order, answer.token);
    emit invoice.issued(order);
    emit invoice.finished(TransitInvoice::Outcome::Issued, TransitInvoice::message(order, answer.token));
}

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

QString TransitInvoice::takenMessage(const FMData &order)
{
    return InvoiceCodeTable::isAskedUnanswered(order) ? kLostText : kTakenText;
}

bool TransitInvoice::request(const FMBusinessOrder &order)
{
    if (m_pending)
        return false;
    m_pending = true;
    const qint64 userId = InvoiceCodeTable::currentUser();
    const bool askedBefore = InvoiceCodeTable::isAskedUnanswered(order.order);
    // Marked before it goes: a quit during the wait leaves the mark.
    InvoiceCodeTable::markAsked(userId, order.order);
    CardWorker::sharedInstance().run<Answer>(
        this, [mainOrder = order.mainOrder, orderNumber = order.order,
               askedBefore] { return ask(mainOrder, orderNumber, askedBefore); },
        // The code is the user's who asked, whoever is logged in when it comes.
        [this, orderNumber = order.order, userId, session = UserSession::current()](const Answer &answer) {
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
            tell(*this, orderNumber, userId, answer);
        });
    return true;
}

