#include "transit/TransitCardFlow.h"

#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/Configuration.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "transit/CardWorker.h"
#include "transit/TransitCardTools.h"
#include "transit/TransitReply.h"
#include "transit/TransitRequests.h"
#include "transit/TransitSignIn.h"
#include "transit/WBApduHandler.h"

#include <QCoreApplication>

#include <future>

using TransitCardTools::dataTohexString;
using TransitCardTools::fill;
using TransitCardTools::toBytes;
using TransitCardTools::toFMData;
using TransitCardTools::yuanOf;
using Flow = QPointer<TransitCardFlow>;

namespace {

void log(const QString &text)
{
    if (!text.isEmpty())
        WBLogSingleton::sharedSingleTon().writeLog(text);
}

// Hands `change` to the GUI thread, where it runs while the flow exists.
void onGui(const Flow &flow, std::function<void(TransitCardFlow &)> change)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [flow, change = std::move(change)] {
            if (flow)
                change(*flow);
        },
        Qt::QueuedConnection);
}

void hudError(const Flow &flow, const QString &text)
{
    onGui(flow, [text](TransitCardFlow &f) { emit f.hudFailed(text); });
}
void hudSuccess(const Flow &flow, const QString &text)
{
    onGui(flow, [text](TransitCardFlow &f) { emit f.hudSucceeded(text); });
}
void hudStatus(const Flow &flow, const QString &text)
{
    onGui(flow, [text](TransitCardFlow &f) { emit f.hudShown(text); });
}
void toast(const Flow &flow, const QString &text)
{
    onGui(flow, [text](TransitCardFlow &f) { emit f.toastShown(text); });
}
void runStep(const Flow &flow, int code)
{
    onGui(flow, [code](TransitCardFlow &f) { f.excuteWithCode(code); });
}

QString errorIdText(const char *format, const FMBusinessException &error, bool emptyWithoutMessage = false)
{
    const QString message = QString::fromStdString(error.errorMessage());
    if (emptyWithoutMessage && message.isEmpty())
        return QString();
    return fill(QString::fromUtf8(format), {QString::number(error.errorId()), message});
}

QString describe(const std::vector<FMBusinessOrder> &orders)
{
    QStringList rows;
    for (const FMBusinessOrder &order : orders)
        rows << QStringLiteral("{order=%1 state=%2 amount=%3}")
                    .arg(dataTohexString(order.order))
                    .arg(order.tradeState)
                    .arg(order.amount);
    return QStringLiteral("(") + rows.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString describe(const FMMainOrder &order)
{
    return QStringLiteral("{id=%1 amount=%2 state=%3 business=%4 pay=%5}")
        .arg(dataTohexString(order.id))
        .arg(order.amount)
        .arg(order.state)
        .arg(order.businessOrders.size())
        .arg(order.payOrders.size());
}

QString readSeid(FMNfcosClientManager &fm, TransitCardFlow::Shared &s)
{
    const QString hex = dataTohexString(fm.getSeidForFmshChip());
    QMutexLocker locker(&s.lock);
    s.seidHex = hex;
    return hex;
}

QString seidOf(const TransitCardFlow::Shared &s)
{
    QMutexLocker locker(&s.lock);
    return s.seidHex;
}

void keepBalance(TransitCardFlow::Shared &s, const Flow &flow, int64_t fen)
{
    const float yuan = yuanOf(fen);
    s.cardBalance = yuan;
    onGui(flow, [yuan](TransitCardFlow &f) { emit f.balanceShown(yuan); });
}

// The sign-in outcomes every step answers alike: true when the step goes on.
bool signedIn(TransitSignIn::Outcome outcome, const Flow &flow, const QString &secondLoginFailure = QString())
{
    switch (outcome) {
    case TransitSignIn::Outcome::SignedIn: return true;
    case TransitSignIn::Outcome::RegisterFailed: hudError(flow, QStringLiteral("服务异常-注册失败")); return false;
    case TransitSignIn::Outcome::LoginFailed: hudError(flow, QStringLiteral("服务异常-登录失败")); return false;
    case TransitSignIn::Outcome::SecondLoginFailed:
        if (!secondLoginFailure.isEmpty())
            hudError(flow, secondLoginFailure);
        return false;
    }
    return false;
}

const TransitSignIn::Texts kStepSignIn = {
    QStringLiteral("vu++logincheck前 \n"), QStringLiteral("vu++logincheck后%ld \n"), QStringLiteral("vu++注册前 \n"),
    QStringLiteral("vu++注册后%ld \n"),    QStringLiteral("vu++login前 \n"),         QStringLiteral("vu++login后%ld \n")};

// A GET to the service host made on the GUI thread and awaited here, on the
// card worker; its own time-out bounds the wait.
HttpResult awaitGet(const HttpRequest &request)
{
    auto promise = std::make_shared<std::promise<HttpResult>>();
    std::future<HttpResult> answer = promise->get_future();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return HttpResult::failure(HttpResult::Error::NotSent, QStringLiteral("no application"));
    QMetaObject::invokeMethod(
        app,
        [request, promise] {
            HttpClient::send(request, QCoreApplication::instance(),
                             [promise](const HttpResult &result) { promise->set_value(result); });
        },
        Qt::QueuedConnection);
    constexpr int kSlackMs = 2000;
    if (answer.wait_for(std::chrono::milliseconds(request.timeoutMs + kSlackMs)) != std::future_status::ready)
        return HttpResult::failure(HttpResult::Error::TimedOut, QStringLiteral("no answer"));
    return answer.get();
}

// The status query (on every card link).
void statusQuery(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        log(QStringLiteral("vu+交通卡+获取卡状态前 \n"));
        const QString seid = readSeid(fm, s);
        const auto outcome = TransitSignIn::run(fm, seid, kStepSignIn, log);
        if (outcome == TransitSignIn::Outcome::RegisterFailed || outcome == TransitSignIn::Outcome::LoginFailed) {
            signedIn(outcome, flow);
            return;
        }
        // Never back from opened on the same page.
        if (s.status != TransitCardFlow::TransitCardStatusOpened)
            s.status = TransitCardFlow::TransitCardStatusNotOpened;
        if (outcome == TransitSignIn::Outcome::SignedIn) {
            log(QStringLiteral("vu++查询卡状态queryBusiness前 \n"));
            const auto orders = fm.queryBusinessOrdersStartingFrom(0, TransitCardFlow::kQueryScope,
                                                                   TransitCardFlow::kCardAppType,
                                                                   FMBusinessOrderTypeIssue, FMTradeStateAny);
            log(fill(QStringLiteral("vu++查询卡状态queryBusiness后%@ \n"), {describe(orders)}));
            if (!orders.empty() && orders.front().tradeState == FMTradeStateSucceeded)
                s.status = TransitCardFlow::TransitCardStatusOpened;
        }
        log(fill(QStringLiteral("vu+交通卡+获取卡状态后status=%ld \n"), {QString::number(s.status)}));
        if (s.status == TransitCardFlow::TransitCardStatusOpened) {
            onGui(flow, [](TransitCardFlow &f) { emit f.activateButtonVisible(false); });
            log(QStringLiteral("vu++进入卡片已激活状态处理100 \n"));
            runStep(flow, TransitCardFlow::TransitStepShowCard);
        } else {
            log(QStringLiteral("vu++进入卡片非激活状态处理105 \n"));
            runStep(flow, TransitCardFlow::TransitStepCheckStatus);
        }
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("获取卡状态异常%d%@", error);
        log(fill(QStringLiteral("vu+获取卡状态异常%@ \n"), {message}));
        onGui(flow, [message](TransitCardFlow &f) {
            emit f.hudFailed(message);
            emit f.closeRequested();
        });
    }
}

// Steps 88 and 101.
void balanceStep(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow, bool thenCard)
{
    try {
        log(QStringLiteral("vu++get balance前 \n"));
        const int64_t fen = fm.getBalance(TransitCardFlow::kCardAppType);
        log(fill(QStringLiteral("vu++get balance后%ld \n"), {QString::number(fen)}));
        keepBalance(s, flow, fen);
        if (thenCard)
            NotificationCenter::defaultCenter().post(NotificationNames::Vazev101);
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        hudError(flow, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Step 100.
void showCard(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        log(QStringLiteral("vu++卡片激活状态 \n"));
        log(QStringLiteral("vu++get卡面号前 \n"));
        const QString face = QString::fromStdString(fm.getFaceIDWithCardAppType(TransitCardFlow::kCardAppType));
        log(fill(QStringLiteral("vu++get卡面号后%@ \n"), {face}));
        {
            QMutexLocker locker(&s.lock);
            s.kamianhao = face;
        }
        log(QStringLiteral("vu++get余额前 \n"));
        const int64_t fen = fm.getBalance(TransitCardFlow::kCardAppType);
        log(fill(QStringLiteral("vu++get余额后%ld \n"), {QString::number(fen)}));
        keepBalance(s, flow, fen);
        onGui(flow, [face](TransitCardFlow &f) {
            emit f.faceNumberShown(face);
            emit f.hudDismissed();
        });
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        hudError(flow, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Step 105.
void checkStatus(TransitCardFlow::Shared &s, const Flow &flow)
{
    log(QStringLiteral("vu++获取卡状态前 \n"));
    const qint64 status = s.status;
    log(fill(QStringLiteral("vu++获取卡状态后状态为%ld \n"), {QString::number(status)}));
    // An opening that ended after the query: show the card it opened.
    if (status == TransitCardFlow::TransitCardStatusOpened)
        NotificationCenter::defaultCenter().post(NotificationNames::Vazev100);
    onGui(flow, [](TransitCardFlow &f) {
        emit f.hudDismissed();
        emit f.toastShown(QStringLiteral("您的卡未激活"));
    });
}

void refresh(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        const QString seid = readSeid(fm, s);
        log(QStringLiteral("vu++刷新余额+login前 \n"));
        const FMLoginInfo login = fm.loginWithUserName(seid.toStdString(), TransitSignIn::accountPassword());
        log(QStringLiteral("vu++刷新余额+login后 \n"));
        if (login.result != 0)
            return;
        log(QStringLiteral("vu++刷新余额+getbalance前 \n"));
        const int64_t fen = fm.getBalance(TransitCardFlow::kCardAppType);
        log(fill(QStringLiteral("vu++刷新余额+getbalance后=%f \n"), {QString::asprintf("%f", double(yuanOf(fen)))}));
        keepBalance(s, flow, fen);
        onGui(flow, [](TransitCardFlow &f) { emit f.hudDismissed(); });
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        log(fill(QStringLiteral("vu++发现异常%@ \n"), {message}));
        hudError(flow, message);
    }
}

// Step 103: the card opening.
void openCard(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        log(QStringLiteral("vu++begain_issue \n"));
        const FMData seidBytes = fm.getSeidForFmshChip();
        const QString seid = dataTohexString(seidBytes);
        {
            QMutexLocker locker(&s.lock);
            s.seidHex = seid;
        }
        log(fill(QStringLiteral("vu++get seid=%@ \n"), {seid}));
        if (!signedIn(TransitSignIn::run(fm, seid, kStepSignIn, log), flow, QStringLiteral("开卡失败(登录)")))
            return;
        QString lastWatch;
        {
            QMutexLocker locker(&s.lock);
            lastWatch = s.lastWatch;
        }
        const std::optional<QByteArray> actCode =
            TransitReply::actCode(awaitGet(TransitRequests::newIssueRecord(lastWatch, seid)));
        log(QStringLiteral("vu++获取paidlist前 \n"));
        const auto paid = fm.queryBusinessOrdersStartingFrom(0, TransitCardFlow::kQueryScope,
                                                             TransitCardFlow::kCardAppType, FMBusinessOrderTypeIssue,
                                                             FMTradeStatePaid);
        log(fill(QStringLiteral("vu++获取paidlist后%@ \n"), {describe(paid)}));
        std::optional<FMData> order;
        for (const FMBusinessOrder &candidate : paid) {
            if (dataTohexString(candidate.seid) == seid) {
                order = candidate.order;
                break;
            }
        }
        if (!order) {
            log(QStringLiteral("vu++applyIssu前 \n"));
            const FMMainOrder main =
                fm.applyIssueWithAmount(0, toFMData(actCode.value_or(QByteArray())), seidBytes, 0,
                                        TransitCardFlow::kDeviceModule, TransitCardFlow::kCardAppType);
            log(fill(QStringLiteral("vu++applyIssu后%@ \n"), {describe(main)}));
            for (const FMBusinessOrder &business : main.businessOrders) {
                if (business.businessOrderType == FMBusinessOrderTypeIssue)
                    order = business.order;
            }
            if (!order) {
                hudError(flow, QStringLiteral("开卡失败(未充值)"));
                return;
            }
        }
        log(QStringLiteral("vu++doIssu前 \n"));
        const bool issued = fm.doIssueForOrder(*order, 1, seidBytes, FMData{0});
        log(fill(QStringLiteral("vu++doIssu后%d \n"), {QString::number(issued ? 1 : 0)}));
        if (!issued) {
            hudError(flow, QStringLiteral("开卡失败"));
            return;
        }
        NotificationCenter::defaultCenter().post(NotificationNames::Vazev100);
        s.status = TransitCardFlow::TransitCardStatusOpened;
        onGui(flow, [](TransitCardFlow &f) {
            emit f.activateButtonVisible(false);
            emit f.hudSucceeded(QStringLiteral("开卡成功"));
        });
        awaitGet(TransitRequests::issueSuccess(lastWatch, seid)); // its answer changes nothing
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常%d%@", error, true);
        hudError(flow, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Loads each order of `orders` while the sum stays under the ceiling; false
// when an order would lift the card over it (the pass ends there).
bool loadUnderCeiling(FMNfcosClientManager &fm, const Flow &flow, const std::vector<FMBusinessOrder> &orders,
                      const FMData &appNo, float &sum, const QString &before, const QString &after)
{
    if (!orders.empty())
        hudStatus(flow, QStringLiteral("订单处理中"));
    for (const FMBusinessOrder &order : orders) {
        sum = float(double(sum) + double(order.amount) / 100.0);
        if (sum > TransitCardFlow::TransitCardBalanceLimit) {
            onGui(flow, [](TransitCardFlow &f) {
                emit f.hudFailed(QStringLiteral("异常金额大于1000暂无法处理"));
                emit f.rechargePanelRemoved();
            });
            return false;
        }
        log(before);
        const bool loaded = fm.rechargeForOrder(order.order, appNo);
        log(fill(after, {QString::number(loaded ? 1 : 0)}));
        if (loaded)
            hudSuccess(flow, QStringLiteral("订单处理成功"));
        else
            hudError(flow, QStringLiteral("订单处理失败"));
    }
    return true;
}

// The pass over earlier orders before a new top-up.
void exceptionOrders(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        const TransitSignIn::Texts texts = {QStringLiteral("vu+获取异常+登录前 \n"), QStringLiteral("vu+获取异常+登录后 \n"),
                                            QStringLiteral("vu+获取异常+注册前 \n"),
                                            QStringLiteral("vu+获取异常+注册后%ld \n"), QString(), QString()};
        if (!signedIn(TransitSignIn::run(fm, seidOf(s), texts, log), flow))
            return;
        const FMData appNo = fm.getAppNo(TransitCardFlow::kCardAppType).value_or(FMData());
        float sum = s.cardBalance;
        auto query = [&](int state) {
            return fm.queryBusinessOrdersStartingFrom(0, TransitCardFlow::kQueryScope, TransitCardFlow::kCardAppType,
                                                      FMBusinessOrderTypeRecharge, state);
        };
        log(QStringLiteral("vu+获取异常+hadpaid订单数组前 \n"));
        const auto paid = query(FMTradeStatePaid);
        log(fill(QStringLiteral("vu+获取异常+haspid订单数组后%@ \n"), {describe(paid)}));
        if (!loadUnderCeiling(fm, flow, paid, appNo, sum, QString(), QString()))
            return;
        log(QStringLiteral("vu+获取异常+failure订单数组前 \n"));
        const auto failed = query(FMTradeStateFailed);
        log(fill(QStringLiteral("vu+获取异常+failure订单数组后%@ \n"), {describe(failed)}));
        if (!loadUnderCeiling(fm, flow, failed, appNo, sum, QStringLiteral("vu+获取异常+failure订单recharge前 \n"),
                              QStringLiteral("vu+获取异常+failure订单recharge后%d \n")))
            return;
        log(QStringLiteral("vu+获取异常+unsolve订单前 \n"));
        const auto unknown = query(FMTradeStateUnknown);
        log(fill(QStringLiteral("vu+获取异常+unsolve订单后%@ \n"), {describe(unknown)}));
        if (!unknown.empty())
            hudStatus(flow, QStringLiteral("订单处理中"));
        for (const FMBusinessOrder &order : unknown) {
            log(QStringLiteral("vu+获取异常+处理unsolve订单前 \n"));
            const int64_t settled = fm.doUnsolvedOrder(order.order, appNo);
            if (settled == 0)
                hudSuccess(flow, QStringLiteral("订单处理成功"));
            else
                hudError(flow, QStringLiteral("订单处理失败"));
            log(fill(QStringLiteral("vu+获取异常+处理unsolve订单后 %ld\n"), {QString::number(settled)}));
        }
        if (!paid.empty() || !failed.empty() || !unknown.empty()) {
            log(QStringLiteral("vu+获取异常+处理完毕刷新balance前 \n"));
            const int64_t fen = fm.getBalance(TransitCardFlow::kCardAppType);
            log(QStringLiteral("vu+获取异常+处理完毕刷新balance后 \n"));
            keepBalance(s, flow, fen);
        }
        const double total = double(s.cardBalance) + double(s.amountYuan);
        if (total > TransitCardFlow::TransitCardBalanceLimit) {
            hudError(flow, QStringLiteral("交通卡内金额不能超过1000元"));
            return;
        }
        hudStatus(flow, QStringLiteral("正在启动充值"));
        runStep(flow, TransitCardFlow::TransitStepRecharge);
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        hudError(flow, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Step 102: the last paid order is loaded, or a payment order is made.
void recharge(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    bool loading = false;
    try {
        log(QStringLiteral("vu++getAppNo前 \n"));
        const FMData appNo = fm.getAppNo(TransitCardFlow::kCardAppType).value_or(FMData());
        log(QStringLiteral("vu++getAppNo后 \n"));
        log(QStringLiteral("vu++getBusinessOrders前 \n"));
        const auto paid = fm.queryBusinessOrdersStartingFrom(0, TransitCardFlow::kQueryScope,
                                                             TransitCardFlow::kCardAppType,
                                                             FMBusinessOrderTypeRecharge, FMTradeStatePaid);
        log(fill(QStringLiteral("vu++getBusinessOrders后%@ \n"), {describe(paid)}));
        if (!paid.empty()) {
            loading = true;
            const bool loaded = fm.rechargeForOrder(paid.back().order, appNo);
            toast(flow, loaded ? QStringLiteral("充值成功") : QStringLiteral("充值失败"));
            return;
        }
        const int64_t amount = int64_t(s.amountYuan) * 100;
        log(QStringLiteral("vu++applyPay前 \n"));
        const FMMainOrder main = fm.applyPayWithAmount(amount, 3, appNo, TransitCardFlow::kCardAppType);
        log(fill(QStringLiteral("vu++applyPay后%@ \n"), {describe(main)}));
        std::optional<QString> transaction;
        for (const FMPayOrder &pay : main.payOrders) {
            if (pay.channel == FMPayChannelUnionPay)
                transaction = QString::fromStdString(pay.thirdPayInfo);
        }
        if (!transaction) {
            hudError(flow, QStringLiteral("充值失败(创建订单)"));
            return;
        }
        {
            QMutexLocker locker(&s.lock);
            s.mainOrderId = toBytes(main.id);
        }
        log(QStringLiteral("银联支付++ \n"));
        const QString number = *transaction;
        onGui(flow, [number](TransitCardFlow &f) {
            emit f.hudDismissed();
            emit f.paymentStartRequested(number);
        });
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error, true);
        const QString errorMessage = QString::fromStdString(error.errorMessage());
        const QString id = QString::number(error.errorId());
        const QString after = loading ? fill(QStringLiteral("充值失败(建议您先到充值订单里处理异常%@ id %d)"), {errorMessage, id})
                                      : fill(QStringLiteral("充值失败(%@ %d)"), {errorMessage, id});
        onGui(flow, [message, after](TransitCardFlow &f) {
            emit f.hudFailed(message);
            emit f.toastShown(after);
        });
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// The load of the order just paid.
void loadPaid(FMNfcosClientManager &fm, TransitCardFlow::Shared &s, const Flow &flow)
{
    try {
        const QString seid = readSeid(fm, s);
        const TransitSignIn::Texts texts = {
            QStringLiteral("vu+银联+充值loginCheck前 \n"),    QStringLiteral("vu+银联+充值loginCheck后restult%ld \n"),
            QStringLiteral("vu+银联+充值register前 \n"),      QStringLiteral("vu+银联+充值register后status%ld \n"),
            QStringLiteral("vu+银联+充值正式login前 \n"),     QStringLiteral("vu+银联+充值正式login后%ld \n")};
        const auto outcome = TransitSignIn::run(fm, seid, texts, log);
        if (outcome == TransitSignIn::Outcome::RegisterFailed || outcome == TransitSignIn::Outcome::LoginFailed) {
            signedIn(outcome, flow);
            return;
        }
        log(QStringLiteral("vu+银联+充值正式getAppNo前 \n"));
        const FMData appNo = fm.getAppNo(TransitCardFlow::kCardAppType).value_or(FMData());
        log(fill(QStringLiteral("vu+银联+充值正式getAppNo后%@ \n"), {dataTohexString(appNo)}));
        QByteArray mainOrderId;
        {
            QMutexLocker locker(&s.lock);
            mainOrderId = s.mainOrderId;
        }
        log(QStringLiteral("vu+银联+充值正式queryMainOrder前 \n"));
        const FMMainOrder main = fm.queryMainOrderByNumber(toFMData(mainOrderId));
        log(fill(QStringLiteral("vu+银联+充值正式queryMainOrder后%@ \n"), {describe(main)}));
        FMData order;
        for (const FMBusinessOrder &business : main.businessOrders) {
            if (business.businessOrderType == FMBusinessOrderTypeRecharge)
                order = business.order;
        }
        log(fill(QStringLiteral("vu+银联+充值正式new order id :%@ \n"), {dataTohexString(order)}));
        log(QStringLiteral("vu+银联+充值正式rechargeForOrder前 \n"));
        const bool loaded = fm.rechargeForOrder(order, appNo);
        log(QStringLiteral("vu+银联+充值正式rechargeForOrder后结果% \n"));
        if (!loaded) {
            hudError(flow, QStringLiteral("充值失败"));
            return;
        }
        onGui(flow, [](TransitCardFlow &f) {
            emit f.hudSucceeded(QStringLiteral("充值成功"));
            emit f.rechargePanelRemoved();
        });
        NotificationCenter::defaultCenter().post(NotificationNames::Vazev88);
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常%d%@", error, true);
        hudError(flow, message);
        log(fill(QStringLiteral("vu+银联+充值异常%@ \n"), {message}));
    }
}

} // namespace

TransitCardFlow::TransitCardFlow(QObject *parent)
    : QObject(parent)
{
}

QString TransitCardFlow::savedSeidString() const
{
    return seidOf(*m_shared);
}

QString TransitCardFlow::kamianhao() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->kamianhao;
}

QByteArray TransitCardFlow::mainOrderId() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->mainOrderId;
}

void TransitCardFlow::setLastWatch(const QString &mac)
{
    QMutexLocker locker(&m_shared->lock);
    m_shared->lastWatch = mac;
}

void TransitCardFlow::runBlock(Block block)
{
    // The card client reaches the band through the APDU tunnel and the
    // platform through the configured files; both are set before every step.
    FMNfcosClientManager &facade = FMNfcosClientManager::sharedInstance();
    facade.setApduHandler(WBApduHandler::sharedInstance());
    const QString configFile = Configuration::value(QStringLiteral("cardclient.configFile"));
    if (!configFile.isEmpty())
        facade.setConfigurationFiles(configFile.toStdString(),
                                     Configuration::value(QStringLiteral("cardclient.keyFile")).toStdString());
    CardWorker::sharedInstance().run(this, [block = std::move(block), shared = m_shared, flow = Flow(this)] {
        block(FMNfcosClientManager::sharedInstance(), *shared, flow);
    });
}

void TransitCardFlow::queryStatus()
{
    runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { statusQuery(fm, s, flow); });
}

void TransitCardFlow::excuteWithCode(int code)
{
    switch (code) {
    case TransitStepRefreshBalance:
    case TransitStepBalanceThenCard:
        runBlock([code](FMNfcosClientManager &fm, Shared &s, Flow flow) {
            balanceStep(fm, s, flow, code == TransitStepBalanceThenCard);
        });
        break;
    case TransitStepShowCard: runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { showCard(fm, s, flow); }); break;
    case TransitStepRecharge: runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { recharge(fm, s, flow); }); break;
    case TransitStepOpenCard: runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { openCard(fm, s, flow); }); break;
    case TransitStepCheckStatus: runBlock([](FMNfcosClientManager &, Shared &s, Flow flow) { checkStatus(s, flow); }); break;
    default: break;
    }
}

void TransitCardFlow::refreshBalance()
{
    log(QStringLiteral("vu++刷新余额 \n"));
    runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { refresh(fm, s, flow); });
}

void TransitCardFlow::getExceptionOrders(int amountYuan)
{
    m_shared->amountYuan = amountYuan;
    runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { exceptionOrders(fm, s, flow); });
}

void TransitCardFlow::paymentResult(const std::optional<QString> &result)
{
    if (!result) {
        emit toastShown(QStringLiteral("支付取消"));
        return;
    }
    log(fill(QStringLiteral("vazev++支付结果%@%@ \n"), {*result, TransitCardTools::dataTohexString(mainOrderId())}));
    if (*result == QLatin1String("cancel")) {
        emit toastShown(QStringLiteral("支付取消"));
    } else if (*result == QLatin1String("success")) {
        emit hudShown(QStringLiteral("支付完成,正在给卡充值,请勿退出"));
        runBlock([](FMNfcosClientManager &fm, Shared &s, Flow flow) { loadPaid(fm, s, flow); });
    } else {
        // Only "success" counts as paid: "fail" or any other text loads nothing.
        emit toastShown(QStringLiteral("支付失败"));
    }
}
