#include "transit/TransitCardFlow.h"

#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/NotificationCenter.h"
#include "service/ServiceRequest.h"
#include "transit/CardWorker.h"
#include "transit/IssueConfirmation.h"
#include "transit/TransitCardClient.h"
#include "transit/TransitReply.h"
#include "transit/TransitRequests.h"
#include "transit/TransitSignIn.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <array>

using TransitCardTools::dataTohexString;
using TransitCardTools::fill;
using TransitCardTools::toBytes;
using TransitCardTools::toFMData;
using TransitCardTools::yuanOf;
using Flow = TransitCardFlow;
using Job = TransitCardFlow::Job;
using Result = TransitCardFlow::Result;
using State = TransitCardFlow::State;
using Input = TransitCardFlow::Input;
using Outcome = TransitCardFlow::Outcome;
using Report = TransitCardFlow::Report;

namespace {

void log(const QString &text)
{
    if (!text.isEmpty())
        WBLogSingleton::sharedSingleTon().writeLog(text);
}

void hudError(const Report &report, const QString &text)
{
    report([text](Flow &f) { emit f.hudFailed(text); });
}
void hudSuccess(const Report &report, const QString &text)
{
    report([text](Flow &f) { emit f.hudSucceeded(text); });
}
void hudStatus(const Report &report, const QString &text)
{
    report([text](Flow &f) { emit f.hudShown(text); });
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

// What a sign-in that did not sign in says; nothing when it signed in, or
// for a second login that failed with no text of its own.
QString signInFailure(TransitSignIn::Outcome outcome, const QString &secondLoginFailure)
{
    switch (outcome) {
    case TransitSignIn::Outcome::SignedIn: return QString();
    case TransitSignIn::Outcome::RegisterFailed: return QStringLiteral("服务异常-注册失败");
    case TransitSignIn::Outcome::LoginFailed: return QStringLiteral("服务异常-登录失败");
    case TransitSignIn::Outcome::SecondLoginFailed: return secondLoginFailure;
    }
    return QString();
}

// The sign-in outcomes every step answers alike: true when the step goes on.
bool signedIn(TransitSignIn::Outcome outcome, const Report &report, const QString &secondLoginFailure = QString())
{
    const QString failure = signInFailure(outcome, secondLoginFailure);
    if (!failure.isEmpty())
        hudError(report, failure);
    return outcome == TransitSignIn::Outcome::SignedIn;
}

bool endedBeforeSecondLogin(TransitSignIn::Outcome outcome)
{
    return outcome == TransitSignIn::Outcome::RegisterFailed || outcome == TransitSignIn::Outcome::LoginFailed;
}

const TransitSignIn::Texts kStepSignIn = {
    QStringLiteral("vu++logincheck前 \n"), QStringLiteral("vu++logincheck后%ld \n"), QStringLiteral("vu++注册前 \n"),
    QStringLiteral("vu++注册后%ld \n"),    QStringLiteral("vu++login前 \n"),         QStringLiteral("vu++login后%ld \n")};

QString readSeid(FMNfcosClientManager &fm, Outcome &out)
{
    const QString hex = dataTohexString(fm.getSeidForFmshChip());
    out.seid = hex;
    return hex;
}

int64_t readBalance(FMNfcosClientManager &fm, Outcome &out)
{
    const int64_t fen = fm.getBalance(Flow::kCardAppType);
    out.balanceFen = fen;
    return fen;
}

// An ask that moves money onto the card (a load, the settling of an order of
// unknown state) went out and its answer never came: the card may hold the
// money or not.
struct LoadEndUnknown
{
    FMBusinessException error;
};

// Runs such an ask; raises LoadEndUnknown when its answer was lost, the card
// client's own exception for every other failure.
template <class Ask>
auto moneyAsk(Ask ask)
{
    try {
        return ask();
    } catch (const FMBusinessException &error) {
        if (error.answerLost())
            throw LoadEndUnknown{error};
        throw;
    }
}

// What the user is told of a load whose end is not known. The card's
// balance is read over the band, which needs no platform, so the page shows
// what the card holds; the order is settled by the next pass (on the next
// card link, or the next top-up), which loads it when it is not on the card.
void loadEndUnknown(FMNfcosClientManager &fm, Outcome &out, const Report &report, const FMBusinessException &error)
{
    log(fill(QStringLiteral("vu+充值结果未知%@ \n"), {errorIdText("异常%d%@", error)}));
    out.ordersChanged = true;
    try {
        const int64_t fen = readBalance(fm, out);
        log(fill(QStringLiteral("vu+充值结果未知+卡内余额%ld \n"), {QString::number(fen)}));
    } catch (const FMBusinessException &unread) {
        // The band is gone too: the balance shown stays until the card is read again.
        log(fill(QStringLiteral("vu+充值结果未知+读余额异常%@ \n"), {errorIdText("异常%d%@", unread)}));
    }
    hudError(report, Flow::kLoadEndUnknownText);
}

std::vector<FMBusinessOrder> rechargeOrders(FMNfcosClientManager &fm, int state)
{
    return fm.queryBusinessOrdersStartingFrom(0, Flow::kQueryScope, Flow::kCardAppType, FMBusinessOrderTypeRecharge,
                                              state);
}

// The status query (on every card link).
void statusQuery(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    try {
        log(QStringLiteral("vu+交通卡+获取卡状态前 \n"));
        const QString seid = readSeid(fm, out);
        const auto outcome = TransitSignIn::run(fm, seid, kStepSignIn, log);
        if (endedBeforeSecondLogin(outcome)) {
            signedIn(outcome, report);
            return;
        }
        // Never back from opened on the same page.
        qint64 status = in.status == Flow::TransitCardStatusOpened ? in.status : Flow::TransitCardStatusNotOpened;
        if (outcome == TransitSignIn::Outcome::SignedIn) {
            log(QStringLiteral("vu++查询卡状态queryBusiness前 \n"));
            const auto orders = fm.queryBusinessOrdersStartingFrom(0, Flow::kQueryScope, Flow::kCardAppType,
                                                                   FMBusinessOrderTypeIssue, FMTradeStateAny);
            log(fill(QStringLiteral("vu++查询卡状态queryBusiness后%@ \n"), {describe(orders)}));
            if (!orders.empty() && orders.front().tradeState == FMTradeStateSucceeded)
                status = Flow::TransitCardStatusOpened;
        }
        out.status = status;
        log(fill(QStringLiteral("vu+交通卡+获取卡状态后status=%ld \n"), {QString::number(status)}));
        if (status == Flow::TransitCardStatusOpened) {
            report([](Flow &f) { emit f.activateButtonVisible(false); });
            log(QStringLiteral("vu++进入卡片已激活状态处理100 \n"));
            out.result = Result::Opened;
        } else {
            log(QStringLiteral("vu++进入卡片非激活状态处理105 \n"));
            out.result = Result::NotOpened;
        }
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("获取卡状态异常%d%@", error);
        log(fill(QStringLiteral("vu+获取卡状态异常%@ \n"), {message}));
        report([message](Flow &f) {
            emit f.hudFailed(message);
            emit f.closeRequested();
        });
    }
}

// Steps 88 and 101.
void balanceStep(FMNfcosClientManager &fm, const Input &, Outcome &out, const Report &report)
{
    try {
        log(QStringLiteral("vu++get balance前 \n"));
        const int64_t fen = readBalance(fm, out);
        log(fill(QStringLiteral("vu++get balance后%ld \n"), {QString::number(fen)}));
        out.result = Result::Done;
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        hudError(report, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Step 100.
void showCard(FMNfcosClientManager &fm, const Input &, Outcome &out, const Report &report)
{
    try {
        log(QStringLiteral("vu++卡片激活状态 \n"));
        log(QStringLiteral("vu++get卡面号前 \n"));
        const QString face = QString::fromStdString(fm.getFaceIDWithCardAppType(Flow::kCardAppType));
        log(fill(QStringLiteral("vu++get卡面号后%@ \n"), {face}));
        out.face = face;
        log(QStringLiteral("vu++get余额前 \n"));
        const int64_t fen = readBalance(fm, out);
        log(fill(QStringLiteral("vu++get余额后%ld \n"), {QString::number(fen)}));
        report([face](Flow &f) {
            emit f.faceNumberShown(face);
            emit f.hudDismissed();
        });
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        hudError(report, message);
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// Step 105: no card call, on the worker all the same so that it follows
// what was queued before it.
void checkStatus(FMNfcosClientManager &, const Input &in, Outcome &out, const Report &report)
{
    log(QStringLiteral("vu++获取卡状态前 \n"));
    log(fill(QStringLiteral("vu++获取卡状态后状态为%ld \n"), {QString::number(in.status)}));
    // An opening that ended after the query: show the card it opened.
    if (in.status == Flow::TransitCardStatusOpened)
        out.result = Result::Opened;
    report([](Flow &f) {
        emit f.hudDismissed();
        emit f.toastShown(QStringLiteral("您的卡未激活"));
    });
}

void refresh(FMNfcosClientManager &fm, const Input &, Outcome &out, const Report &report)
{
    try {
        const QString seid = readSeid(fm, out);
        log(QStringLiteral("vu++刷新余额+login前 \n"));
        const FMLoginInfo login = fm.loginWithUserName(seid.toStdString(), TransitSignIn::accountPassword());
        log(QStringLiteral("vu++刷新余额+login后 \n"));
        if (login.result != 0)
            return;
        log(QStringLiteral("vu++刷新余额+getbalance前 \n"));
        const int64_t fen = readBalance(fm, out);
        log(fill(QStringLiteral("vu++刷新余额+getbalance后=%f \n"), {QString::asprintf("%f", double(yuanOf(fen)))}));
        report([](Flow &f) { emit f.hudDismissed(); });
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error);
        log(fill(QStringLiteral("vu++发现异常%@ \n"), {message}));
        hudError(report, message);
    }
}

// The opening ends without the card opened: the HUD says why, and the
// reason stays with the outcome for the page.
void openingFailed(const Report &report, Outcome &out, const QString &reason)
{
    hudError(report, reason);
    out.openingFailure = reason;
}

void openFailed(const Report &report, Outcome &out, const FMBusinessException &error)
{
    const QString message = errorIdText("异常%d%@", error, true);
    openingFailed(report, out, message);
    log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
}

// Step 103, up to the service host's activation code.
void openSignIn(FMNfcosClientManager &fm, const Input &, Outcome &out, const Report &report)
{
    try {
        log(QStringLiteral("vu++begain_issue \n"));
        const QString seid = readSeid(fm, out);
        log(fill(QStringLiteral("vu++get seid=%@ \n"), {seid}));
        const auto outcome = TransitSignIn::run(fm, seid, kStepSignIn, log);
        if (outcome == TransitSignIn::Outcome::SignedIn)
            out.result = Result::Done;
        else
            openingFailed(report, out, signInFailure(outcome, QStringLiteral("开卡失败(登录)")));
    } catch (const FMBusinessException &error) {
        openFailed(report, out, error);
    }
}

// Step 103 after the activation ask: a paid issue order of this card, or a
// new one made with the host's code, is carried out. Without a code only
// the paid order can be: the platform would refuse a new one.
void openIssue(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    try {
        const FMData seidBytes = toFMData(QByteArray::fromHex(in.seid.toLatin1()));
        log(QStringLiteral("vu++获取paidlist前 \n"));
        const auto paid = fm.queryBusinessOrdersStartingFrom(0, Flow::kQueryScope, Flow::kCardAppType,
                                                             FMBusinessOrderTypeIssue, FMTradeStatePaid);
        log(fill(QStringLiteral("vu++获取paidlist后%@ \n"), {describe(paid)}));
        std::optional<FMData> order;
        const auto mine = std::find_if(paid.begin(), paid.end(),
                                       [&](const FMBusinessOrder &o) { return dataTohexString(o.seid) == in.seid; });
        if (mine != paid.end())
            order = mine->order;
        if (!order && !in.noCodeReason.isEmpty()) {
            openingFailed(report, out, in.noCodeReason);
            return;
        }
        if (!order) {
            log(QStringLiteral("vu++applyIssu前 \n"));
            const FMMainOrder main = fm.applyIssueWithAmount(0, toFMData(in.actCode), seidBytes, 0,
                                                             Flow::kDeviceModule, Flow::kCardAppType);
            log(fill(QStringLiteral("vu++applyIssu后%@ \n"), {describe(main)}));
            for (const FMBusinessOrder &business : main.businessOrders) {
                if (business.businessOrderType == FMBusinessOrderTypeIssue)
                    order = business.order;
            }
            if (!order) {
                openingFailed(report, out, QStringLiteral("开卡失败(未充值)"));
                return;
            }
        }
        log(QStringLiteral("vu++doIssu前 \n"));
        const bool issued = fm.doIssueForOrder(*order, 1, seidBytes, FMData{0});
        log(fill(QStringLiteral("vu++doIssu后%d \n"), {QString::number(issued ? 1 : 0)}));
        if (!issued) {
            openingFailed(report, out, QStringLiteral("开卡失败"));
            return;
        }
        out.status = Flow::TransitCardStatusOpened;
        out.result = Result::Opened;
        report([](Flow &f) {
            emit f.activateButtonVisible(false);
            emit f.hudSucceeded(QStringLiteral("开卡成功"));
        });
    } catch (const FMBusinessException &error) {
        openFailed(report, out, error);
    }
}

// The running sum of a pass: the card's balance and the orders it loads.
struct Ceiling
{
    float sum = 0;

    // Adds an order; false (with the refusal shown) when the card would go over.
    bool admits(const FMBusinessOrder &order, const Report &report)
    {
        sum = float(double(sum) + double(order.amount) / 100.0);
        if (sum <= Flow::TransitCardBalanceLimit)
            return true;
        report([](Flow &f) {
            emit f.hudFailed(QStringLiteral("异常金额大于1000暂无法处理"));
            emit f.rechargePanelRemoved();
        });
        return false;
    }
};

// Loads each order of `orders` while the sum stays under the ceiling; false
// when an order would lift the card over it (the pass ends there).
bool loadUnderCeiling(FMNfcosClientManager &fm, const Report &report, const std::vector<FMBusinessOrder> &orders,
                      const FMData &appNo, Ceiling &ceiling, const QString &before, const QString &after)
{
    if (!orders.empty())
        hudStatus(report, QStringLiteral("订单处理中"));
    for (const FMBusinessOrder &order : orders) {
        if (!ceiling.admits(order, report))
            return false;
        log(before);
        const bool loaded = moneyAsk([&] { return fm.rechargeForOrder(order.order, appNo); });
        log(fill(after, {QString::number(loaded ? 1 : 0)}));
        if (loaded)
            hudSuccess(report, QStringLiteral("订单处理成功"));
        else
            hudError(report, QStringLiteral("订单处理失败"));
    }
    return true;
}

// Settles each order of unknown state; returns those the platform settled as
// not loaded, now failed, which the pass loads at once: the money paid for
// them is on no card yet.
std::vector<FMBusinessOrder> settleUnknown(FMNfcosClientManager &fm, const Report &report,
                                           const std::vector<FMBusinessOrder> &unknown, const FMData &appNo)
{
    if (!unknown.empty())
        hudStatus(report, QStringLiteral("订单处理中"));
    for (const FMBusinessOrder &order : unknown) {
        log(QStringLiteral("vu+获取异常+处理unsolve订单前 \n"));
        const int64_t settled = moneyAsk([&] { return fm.doUnsolvedOrder(order.order, appNo); });
        if (settled == 0)
            hudSuccess(report, QStringLiteral("订单处理成功"));
        else
            hudError(report, QStringLiteral("订单处理失败"));
        log(fill(QStringLiteral("vu+获取异常+处理unsolve订单后 %ld\n"), {QString::number(settled)}));
    }
    if (unknown.empty())
        return {};
    std::vector<FMBusinessOrder> failed = rechargeOrders(fm, FMTradeStateFailed);
    std::erase_if(failed, [&](const FMBusinessOrder &f) {
        return std::none_of(unknown.begin(), unknown.end(), [&](const FMBusinessOrder &u) { return u.order == f.order; });
    });
    return failed;
}

// What earlier top-ups left behind: paid and failed orders loaded while the
// card stays under the ceiling, orders of unknown state settled, and the
// balance read again when there was any. False when it ended on the way
// (sign-in refused, the ceiling reached), its message shown. Raises the card
// client's errors.
bool settleEarlierOrders(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report, float &balance)
{
    const TransitSignIn::Texts texts = {QStringLiteral("vu+获取异常+登录前 \n"), QStringLiteral("vu+获取异常+登录后 \n"),
                                        QStringLiteral("vu+获取异常+注册前 \n"),
                                        QStringLiteral("vu+获取异常+注册后%ld \n"), QString(), QString()};
    if (!signedIn(TransitSignIn::run(fm, in.seid, texts, log), report))
        return false;
    const FMData appNo = fm.getAppNo(Flow::kCardAppType).value_or(FMData());
    Ceiling ceiling{in.balance};
    const QString failedBefore = QStringLiteral("vu+获取异常+failure订单recharge前 \n");
    const QString failedAfter = QStringLiteral("vu+获取异常+failure订单recharge后%d \n");
    log(QStringLiteral("vu+获取异常+hadpaid订单数组前 \n"));
    const auto paid = rechargeOrders(fm, FMTradeStatePaid);
    log(fill(QStringLiteral("vu+获取异常+haspid订单数组后%@ \n"), {describe(paid)}));
    out.ordersChanged = !paid.empty();
    if (!loadUnderCeiling(fm, report, paid, appNo, ceiling, QString(), QString()))
        return false;
    log(QStringLiteral("vu+获取异常+failure订单数组前 \n"));
    const auto failed = rechargeOrders(fm, FMTradeStateFailed);
    log(fill(QStringLiteral("vu+获取异常+failure订单数组后%@ \n"), {describe(failed)}));
    out.ordersChanged = out.ordersChanged || !failed.empty();
    if (!loadUnderCeiling(fm, report, failed, appNo, ceiling, failedBefore, failedAfter))
        return false;
    log(QStringLiteral("vu+获取异常+unsolve订单前 \n"));
    const auto unknown = rechargeOrders(fm, FMTradeStateUnknown);
    log(fill(QStringLiteral("vu+获取异常+unsolve订单后%@ \n"), {describe(unknown)}));
    out.ordersChanged = out.ordersChanged || !unknown.empty();
    const auto notLoaded = settleUnknown(fm, report, unknown, appNo);
    if (!loadUnderCeiling(fm, report, notLoaded, appNo, ceiling, failedBefore, failedAfter))
        return false;
    balance = in.balance;
    if (!paid.empty() || !failed.empty() || !unknown.empty()) {
        log(QStringLiteral("vu+获取异常+处理完毕刷新balance前 \n"));
        balance = yuanOf(readBalance(fm, out));
        log(QStringLiteral("vu+获取异常+处理完毕刷新balance后 \n"));
    }
    return true;
}

void passFailed(const Report &report, const FMBusinessException &error)
{
    const QString message = errorIdText("异常id%d%@", error);
    hudError(report, message);
    log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
}

// The pass over earlier orders before a new top-up.
void pass(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    try {
        float balance = in.balance;
        if (!settleEarlierOrders(fm, in, out, report, balance))
            return;
        if (double(balance) + double(in.amountYuan) > Flow::TransitCardBalanceLimit) {
            hudError(report, QStringLiteral("交通卡内金额不能超过1000元"));
            return;
        }
        hudStatus(report, QStringLiteral("正在启动充值"));
        out.result = Result::Done;
    } catch (const LoadEndUnknown &lost) {
        loadEndUnknown(fm, out, report, lost.error);
    } catch (const FMBusinessException &error) {
        passFailed(report, error);
    }
}

// The same pass when the page shows an opened card, with no top-up after
// it: money paid for an order that never reached the card (the app ended,
// the link was cut) is loaded without the user starting another payment.
void openingPass(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    try {
        float balance = in.balance;
        if (settleEarlierOrders(fm, in, out, report, balance))
            out.result = Result::Done;
    } catch (const LoadEndUnknown &lost) {
        loadEndUnknown(fm, out, report, lost.error);
    } catch (const FMBusinessException &error) {
        passFailed(report, error);
    }
}

// Step 102: the last paid order is loaded, or a payment order is made.
void recharge(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    bool loading = false;
    try {
        log(QStringLiteral("vu++getAppNo前 \n"));
        const FMData appNo = fm.getAppNo(Flow::kCardAppType).value_or(FMData());
        log(QStringLiteral("vu++getAppNo后 \n"));
        log(QStringLiteral("vu++getBusinessOrders前 \n"));
        const auto paid = rechargeOrders(fm, FMTradeStatePaid);
        log(fill(QStringLiteral("vu++getBusinessOrders后%@ \n"), {describe(paid)}));
        if (!paid.empty()) {
            loading = true;
            out.ordersChanged = true;
            const bool loaded = moneyAsk([&] { return fm.rechargeForOrder(paid.back().order, appNo); });
            const QString text = loaded ? QStringLiteral("充值成功") : QStringLiteral("充值失败");
            report([text](Flow &f) { emit f.toastShown(text); });
            return;
        }
        const int64_t amount = int64_t(in.amountYuan) * 100;
        log(QStringLiteral("vu++applyPay前 \n"));
        const FMMainOrder main = fm.applyPayWithAmount(amount, 3, appNo, Flow::kCardAppType);
        log(fill(QStringLiteral("vu++applyPay后%@ \n"), {describe(main)}));
        std::optional<QString> transaction;
        for (const FMPayOrder &pay : main.payOrders) {
            if (pay.channel == FMPayChannelUnionPay)
                transaction = QString::fromStdString(pay.thirdPayInfo);
        }
        if (!transaction) {
            hudError(report, QStringLiteral("充值失败(创建订单)"));
            return;
        }
        out.mainOrderId = toBytes(main.id);
        out.result = Result::Done;
        log(QStringLiteral("银联支付++ \n"));
        report([number = *transaction](Flow &f) {
            emit f.hudDismissed();
            emit f.paymentStartRequested(number);
        });
    } catch (const LoadEndUnknown &lost) {
        loadEndUnknown(fm, out, report, lost.error);
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常id%d%@", error, true);
        const QString errorMessage = QString::fromStdString(error.errorMessage());
        const QString id = QString::number(error.errorId());
        const QString after = loading ? fill(QStringLiteral("充值失败(建议您先到充值订单里处理异常%@ id %d)"), {errorMessage, id})
                                      : fill(QStringLiteral("充值失败(%@ %d)"), {errorMessage, id});
        report([message, after](Flow &f) {
            emit f.hudFailed(message);
            emit f.toastShown(after);
        });
        log(fill(QStringLiteral("vu+发现异常%@ \n"), {message}));
    }
}

// The load of the order just paid.
void loadPaid(FMNfcosClientManager &fm, const Input &in, Outcome &out, const Report &report)
{
    try {
        const QString seid = readSeid(fm, out);
        const TransitSignIn::Texts texts = {
            QStringLiteral("vu+银联+充值loginCheck前 \n"),    QStringLiteral("vu+银联+充值loginCheck后restult%ld \n"),
            QStringLiteral("vu+银联+充值register前 \n"),      QStringLiteral("vu+银联+充值register后status%ld \n"),
            QStringLiteral("vu+银联+充值正式login前 \n"),     QStringLiteral("vu+银联+充值正式login后%ld \n")};
        const auto outcome = TransitSignIn::run(fm, seid, texts, log);
        if (endedBeforeSecondLogin(outcome)) {
            signedIn(outcome, report);
            return;
        }
        log(QStringLiteral("vu+银联+充值正式getAppNo前 \n"));
        const FMData appNo = fm.getAppNo(Flow::kCardAppType).value_or(FMData());
        log(fill(QStringLiteral("vu+银联+充值正式getAppNo后%@ \n"), {dataTohexString(appNo)}));
        log(QStringLiteral("vu+银联+充值正式queryMainOrder前 \n"));
        const FMMainOrder main = fm.queryMainOrderByNumber(toFMData(in.mainOrderId));
        log(fill(QStringLiteral("vu+银联+充值正式queryMainOrder后%@ \n"), {describe(main)}));
        FMData order;
        for (const FMBusinessOrder &business : main.businessOrders) {
            if (business.businessOrderType == FMBusinessOrderTypeRecharge)
                order = business.order;
        }
        log(fill(QStringLiteral("vu+银联+充值正式new order id :%@ \n"), {dataTohexString(order)}));
        log(QStringLiteral("vu+银联+充值正式rechargeForOrder前 \n"));
        out.ordersChanged = true;
        const bool loaded = moneyAsk([&] { return fm.rechargeForOrder(order, appNo); });
        log(QStringLiteral("vu+银联+充值正式rechargeForOrder后结果% \n"));
        if (!loaded) {
            hudError(report, QStringLiteral("充值失败"));
            return;
        }
        out.result = Result::Done;
        report([](Flow &f) {
            emit f.hudSucceeded(QStringLiteral("充值成功"));
            emit f.rechargePanelRemoved();
        });
    } catch (const LoadEndUnknown &lost) {
        loadEndUnknown(fm, out, report, lost.error);
    } catch (const FMBusinessException &error) {
        const QString message = errorIdText("异常%d%@", error, true);
        hudError(report, message);
        log(fill(QStringLiteral("vu+银联+充值异常%@ \n"), {message}));
    }
}

// Each piece of work: its function and the state the flow is in while it runs.
struct JobRow
{
    Job job;
    TransitCardFlow::Work work;
    State state;
};

const JobRow &rowOf(Job job)
{
    static const std::array<JobRow, 12> rows = {{
        {Job::StatusQuery, statusQuery, State::QueryingStatus},
        {Job::Balance, balanceStep, State::ReadingBalance},
        {Job::BalanceThenCard, balanceStep, State::ReadingBalance},
        {Job::ShowCard, showCard, State::ShowingCard},
        {Job::CheckStatus, checkStatus, State::CheckingStatus},
        {Job::Refresh, refresh, State::RefreshingBalance},
        {Job::OpenSignIn, openSignIn, State::OpeningCard},
        {Job::OpenIssue, openIssue, State::OpeningCard},
        {Job::Pass, pass, State::SettlingOrders},
        {Job::OpeningPass, openingPass, State::SettlingOrders},
        {Job::Recharge, recharge, State::MakingPayment},
        {Job::Load, loadPaid, State::Loading},
    }};
    return *std::find_if(rows.begin(), rows.end(), [job](const JobRow &row) { return row.job == job; });
}

// The chain of the card page: which work follows which result, and the
// notification posted for the page's observers as it does.
struct ChainLink
{
    Job after;
    Result result;
    Job next;
    QString notification;
};

const std::array<ChainLink, 8> &chain()
{
    static const std::array<ChainLink, 8> links = {{
        {Job::StatusQuery, Result::Opened, Job::ShowCard, QString()},
        {Job::StatusQuery, Result::Opened, Job::OpeningPass, QString()},
        {Job::StatusQuery, Result::NotOpened, Job::CheckStatus, QString()},
        {Job::CheckStatus, Result::Opened, Job::BalanceThenCard, NotificationNames::Vazev100},
        {Job::OpenIssue, Result::Opened, Job::BalanceThenCard, NotificationNames::Vazev100},
        {Job::BalanceThenCard, Result::Done, Job::ShowCard, NotificationNames::Vazev101},
        {Job::Pass, Result::Done, Job::Recharge, QString()},
        {Job::Load, Result::Done, Job::Balance, NotificationNames::Vazev88},
    }};
    return links;
}

} // namespace

TransitCardFlow::TransitCardFlow(QObject *parent)
    : QObject(parent)
{
}

void TransitCardFlow::queryStatus()
{
    start(Job::StatusQuery);
}

void TransitCardFlow::excuteWithCode(int code)
{
    switch (code) {
    case TransitStepRefreshBalance: start(Job::Balance); break;
    case TransitStepBalanceThenCard: start(Job::BalanceThenCard); break;
    case TransitStepShowCard: start(Job::ShowCard); break;
    case TransitStepRecharge: startTopUp(Job::Recharge, Input()); break;
    case TransitStepOpenCard: start(Job::OpenSignIn); break;
    case TransitStepCheckStatus: start(Job::CheckStatus); break;
    default: break;
    }
}

void TransitCardFlow::refreshBalance()
{
    log(QStringLiteral("vu++刷新余额 \n"));
    start(Job::Refresh);
}

bool TransitCardFlow::getExceptionOrders(int amountYuan)
{
    Input extra;
    extra.amountYuan = amountYuan;
    return startTopUp(Job::Pass, extra);
}

bool TransitCardFlow::topUpUnderWay() const
{
    const auto topUp = [](Job job) { return job == Job::Pass || job == Job::Recharge || job == Job::Load; };
    return m_awaitingPayment || (m_current && topUp(*m_current))
           || std::any_of(m_queue.begin(), m_queue.end(), [&](const Queued &q) { return topUp(q.job); });
}

bool TransitCardFlow::startTopUp(Job job, const Input &extra)
{
    if (topUpUnderWay()) {
        log(QStringLiteral("vu+充值进行中,不再开始 \n"));
        return false;
    }
    start(job, extra);
    return true;
}

void TransitCardFlow::paymentResult(const std::optional<QString> &result)
{
    // The plugin has let go of the order, whatever it says.
    paymentNotStarted();
    if (!result) {
        emit toastShown(QStringLiteral("支付取消"));
        return;
    }
    log(fill(QStringLiteral("vazev++支付结果%@%@ \n"), {*result, TransitCardTools::dataTohexString(m_mainOrderId)}));
    if (*result == QLatin1String("cancel")) {
        emit toastShown(QStringLiteral("支付取消"));
    } else if (*result == QLatin1String("success")) {
        emit hudShown(QStringLiteral("支付完成,正在给卡充值,请勿退出"));
        start(Job::Load);
    } else {
        // Only "success" counts as paid: "fail" or any other text loads nothing.
        emit toastShown(QStringLiteral("支付失败"));
    }
}

void TransitCardFlow::paymentNotStarted()
{
    m_awaitingPayment = false;
    if (m_state == State::AwaitingPayment)
        setState(State::Idle);
}

TransitCardFlow::Input TransitCardFlow::input(const Input &extra) const
{
    Input in = extra;
    in.status = m_status;
    in.balance = m_balance;
    in.seid = m_seid;
    in.mainOrderId = m_mainOrderId;
    if (extra.amountYuan == 0)
        in.amountYuan = m_amountYuan;
    return in;
}

void TransitCardFlow::start(Job job)
{
    start(job, Input());
}

void TransitCardFlow::start(Job job, const Input &extra)
{
    m_queue.push_back({job, extra});
    runNext();
}

void TransitCardFlow::runNext()
{
    if (m_running || m_queue.empty())
        return;
    const Queued next = m_queue.front();
    m_queue.pop_front();
    if (next.job == Job::Pass)
        m_amountYuan = next.extra.amountYuan;
    // What the work reads is taken now, after everything before it ended.
    const Input in = input(next.extra);
    m_running = true;
    m_current = next.job;
    setState(rowOf(next.job).state);
    const QPointer<TransitCardFlow> self(this);
    const Report report = [self](std::function<void(TransitCardFlow &)> change) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [self, change = std::move(change)] {
                if (self)
                    change(*self);
            },
            Qt::QueuedConnection);
    };
    const Work work = rowOf(next.job).work;
    const Job job = next.job;
    CardWorker::sharedInstance().run<Outcome>(
        this,
        [work, in, report] {
            Outcome out;
            FMNfcosClientManager *facade = nullptr;
            try {
                facade = &TransitCardClient::prepared();
            } catch (const FMBusinessException &error) {
                // No card client: the step ends, and the page says why.
                out.cardClientProblem = errorIdText("异常id%d%@", error);
                return out;
            }
            work(*facade, in, out, report);
            return out;
        },
        [this, job](Outcome out) { finished(job, out); });
}

void TransitCardFlow::finished(Job job, const Outcome &outcome)
{
    m_running = false;
    m_current.reset();
    if (outcome.seid)
        m_seid = *outcome.seid;
    if (outcome.face)
        m_face = *outcome.face;
    if (outcome.status)
        m_status = *outcome.status;
    if (outcome.mainOrderId)
        m_mainOrderId = *outcome.mainOrderId;
    if (outcome.balanceFen) {
        m_balance = yuanOf(*outcome.balanceFen);
        emit balanceShown(m_balance);
    }
    if (outcome.ordersChanged)
        emit ordersChanged();
    if (outcome.openingFailure)
        emit openingFailed(outcome.openingFailure->isEmpty() ? QStringLiteral("开卡失败") : *outcome.openingFailure);
    const bool missing = outcome.cardClientProblem.has_value();
    if (missing || m_cardClientMissing) {
        m_cardClientMissing = missing;
        emit cardClientAvailable(!missing, outcome.cardClientProblem.value_or(QString()));
    }
    follow(job, outcome.result);
    if (job == Job::Recharge && outcome.mainOrderId)
        m_awaitingPayment = true;
    if (!m_running && m_queue.empty())
        setState(m_awaitingPayment ? State::AwaitingPayment : State::Idle);
    runNext();
}

void TransitCardFlow::follow(Job job, Result result)
{
    if (job == Job::OpenSignIn && result == Result::Done)
        return askActivationCode();
    if (job == Job::OpenIssue && result == Result::Opened)
        IssueConfirmation::shared().confirm(m_lastWatch, m_seid);
    // The next pieces go before whatever was asked for meanwhile, in the
    // chain's order.
    auto at = m_queue.begin();
    for (const ChainLink &link : chain()) {
        if (link.after != job || link.result != result)
            continue;
        // A top-up under way settles its own order: its payment may be
        // with the plugin now.
        if (link.next == Job::OpeningPass && topUpUnderWay())
            continue;
        if (!link.notification.isEmpty())
            NotificationCenter::defaultCenter().post(link.notification);
        at = std::next(m_queue.insert(at, Queued{link.next, Input()}));
    }
}

void TransitCardFlow::askActivationCode()
{
    // The opening waits for the host's answer with the card worker free; the
    // request's own time-out bounds the wait.
    m_running = true;
    // Only the user who asked gets the code to the band: after a logout the
    // opening ends here.
    ServiceRequest::send(TransitRequests::newIssueRecord(m_lastWatch, m_seid), this, [this](const HttpResult &result) {
        m_running = false;
        if (ServiceRequest::isCancelled(result)) {
            m_queue.clear();
            setState(State::Idle);
            return;
        }
        const TransitReply::ActivationCode judged = TransitReply::actCode(result);
        Input extra;
        // Without a code the opening goes on to look for a paid issue order
        // of this card, and stops there, saying why, when there is none.
        if (!judged.failure.isEmpty())
            log(fill(QStringLiteral("vu+获取激活码失败%@ \n"), {result.errorText}));
        extra.noCodeReason = judged.failure;
        extra.actCode = judged.code.value_or(QByteArray());
        m_queue.push_front({Job::OpenIssue, extra});
        runNext();
    });
}

void TransitCardFlow::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
