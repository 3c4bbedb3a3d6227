/*
 * Runs the steps of the transit recharge-record list: reading the first and later pages of
 * recharge orders, reading the card's records, loading a paid or failed order onto the card again,
 * settling an order of unknown state, and refunding. Each step's platform calls run as one block
 * on the shared CardWorker through onWorker. onWorker counts running blocks in m_running, turns a
 * thrown FMBusinessException into Outcome::error, and hands the Outcome back on the GUI thread.
 * There the step's second lambda turns it into rows and into HUD, toast and alert signals. A
 * read-again or next page asked for while a block runs is parked in a flag and started once no
 * block runs.
 */
#include "transit/TrafficRecordSteps.h"

#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/UserDefaults.h"
#include "transit/CardWorker.h"
#include "transit/TransitCardClient.h"
#include "transit/TransitCardTools.h"
#include "transit/TransitInvoice.h"
#include "transit/TransitSignIn.h"

#include <optional>

namespace {

// Every platform call here names this one card application type.
constexpr int64_t kCardAppType = FMCardAppTypeSptcc;

FMNfcosClientManager &manager()
{
    return TransitCardClient::shared().facade();
}

void log(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(text);
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A log line of a step; the record steps leave some texts out.
void logStep(const QString &line)
{
    // An empty text writes nothing, which is how RetryRecharge's first four texts stay out of the
    // log.
    if (!line.isEmpty())
        log(line);
}

// The sign-in of a record step: its log texts, which failures it goes on
// after, and what each failure shows.
struct SignInMessages
{
    TransitSignIn::Texts texts;
    TransitSignIn::GoOn goOn;
    QString registerFailed;
    QString loginFailed;
    QString secondFailed;
};

// The six texts run in pairs, before and after: the check, then registration, then login. Each
// step also gets its own GoOn pair and its own last toast; the default case serves LoadOrders.
SignInMessages signInOf(TrafficRecordSteps::Step step)
{
    switch (step) {
    case TrafficRecordSteps::SettleUnsolved:
        return {{QStringLiteral("vu+充值查询98+loginCheck前 \n"), QStringLiteral("vu+充值查询98+loginCheck后%ld \n"),
                 QStringLiteral("vu+充值查询98+注册前 \n"), QStringLiteral("vu+充值查询98+注册后%ld \n"),
                 QStringLiteral("vu+充值查询+login前 \n"), QStringLiteral("vu+充值查询+login后%ld \n")},
                {true, true},
                QStringLiteral("服务异常-注册失败"), QStringLiteral("服务异常-登录失败"), QStringLiteral("登录失败")};
    case TrafficRecordSteps::RetryRecharge:
        return {{QString(), QString(), QString(), QString(), QStringLiteral("vu+充值查询+login前 \n"),
                 QStringLiteral("vu+充值查询+login后%ld \n")},
                {false, true},
                QStringLiteral("服务异常-注册失败"), QStringLiteral("服务异常-登录失败"), QStringLiteral("订单处理失败(登录)")};
    default:
        return {{QStringLiteral("vu+充值查询+100logincheck前 \n"), QStringLiteral("vu+充值查询+100logincheck后 \n"),
                 QStringLiteral("vu+充值查询+100注册前 \n"), QStringLiteral("vu+充值查询+100注册后%ld \n"),
                 QStringLiteral("vu+充值查询+100login前 \n"), QStringLiteral("vu+充值查询+100login后%ld \n")},
                {false, false},
                QStringLiteral("服务异常-注册失败"), QStringLiteral("服务异常-登录失败"), QStringLiteral("查询充值失败(登录)")};
    }
}

// How the sign-in of a step went, on the worker.
struct SignedIn
{
    // The default is a failure, so an Outcome whose work threw, or returned before signing in,
    // never reads as signed in.
    TransitSignIn::Outcome outcome = TransitSignIn::Outcome::SecondLoginFailed;
    TransitSignIn::Passed passed;
    bool ok() const { return outcome == TransitSignIn::Outcome::SignedIn; }
    // Stopped before the second sign-in.
    bool ended() const
    {
        // Only retryRecharge uses this, to stop after the first-stage toasts without adding the
        // second-sign-in toast.
        return outcome == TransitSignIn::Outcome::RegisterFailed || outcome == TransitSignIn::Outcome::LoginFailed;
    }
};

} // namespace

// What a block on the card worker brings back to the GUI thread.
struct TrafficRecordSteps::Outcome
{
    // Each block fills only the fields its step uses, and the rest keep these defaults.
    SignedIn signIn;
    std::optional<FMBusinessException> error;
    std::vector<FMBusinessOrder> orders;
    std::vector<FMCardAppRecord> records;
    // This holds either the platform's return code or, for a reload, 1 or 0 from
    // rechargeForOrder's bool.
    int64_t result = 0;
    std::optional<int64_t> balanceFen;
};

TrafficRecordSteps::TrafficRecordSteps(QObject *parent)
    : QObject(parent)
{
    // A code issued while the list shows its order: the row reads as taken
    // at once, whichever page asked.
    connect(&TransitInvoice::shared(), &TransitInvoice::issued, this, &TrafficRecordSteps::markInvoiceTaken);
    connect(&TransitInvoice::shared(), &TransitInvoice::taken, this, &TrafficRecordSteps::markInvoiceTaken);
}

template <typename Work, typename Done>
void TrafficRecordSteps::onWorker(Work work, Done done)
{
    // The counter rises before queueing and falls in the done lambda, so m_running covers the
    // whole time a block is queued or running.
    ++m_running;
    CardWorker::sharedInstance().run<Outcome>(
        this,
        [work]() {
            Outcome outcome;
            try {
                // This runs inside the try, so an FMBusinessException it throws also ends up in
                // Outcome::error.
                TransitCardClient::prepared();
                work(outcome);
            } catch (const FMBusinessException &e) {
                // Only FMBusinessException is caught. Whatever work set before the throw stays in
                // outcome.
                outcome.error = e;
            }
            return outcome;
        },
        [this, done](Outcome outcome) {
            // The decrement comes before done, so a block that done starts, such as
            // refreshAfterLoad's loadOrders, is counted before the waiting checks below run.
            --m_running;
            done(outcome);
            // The list is read again before a page waiting behind it is asked for.
            if (m_readAgainWaiting && !isRunning())
                loadOrders(Reading::Again);
            // If the read-again above has just started a block, the pull stays parked and starts
            // when that read ends.
            if (m_pullWaiting && !isRunning()) {
                m_pullWaiting = false;
                loadMore();
            }
        });
}

void TrafficRecordSteps::run(Step step)
{
    switch (step) {
    case SettleUnsolved: settleUnsolved(); break;
    case RetryRecharge: retryRecharge(); break;
    case LoadOrders: loadOrders(); break;
    case LoadCardRecords: loadCardRecords(); break;
    case Refund: refund(); break;
    }
}

namespace {

// Signs in on the worker: the step's work runs only when it is signed in.
bool signIn(TrafficRecordSteps::Step step, const std::string &user, SignedIn &result)
{
    const SignInMessages messages = signInOf(step);
    // The step's work goes on only on SignedIn. The passed field records whether registration or
    // the first login failed along the way.
    result.outcome = TransitSignIn::run(manager(), QString::fromStdString(user), messages.texts, logStep, messages.goOn,
                                        &result.passed);
    return result.ok();
}

} // namespace

void TrafficRecordSteps::loadOrders(Reading reading, bool withBalance)
{
    // What the card page changed before now is in what this reads.
    m_readAgainWaiting = false;
    // The block captures a copy of the seid and reads nothing of this object on the worker thread.
    const std::string user = m_seid.toStdString();
    onWorker(
        [user, withBalance](Outcome &out) {
            if (!signIn(LoadOrders, user, out.signIn))
                return;
            log(QStringLiteral("vu+充值查询+100getBusinessOrders前 \n"));
            // The first page starts at 0 and asks for kPageSize recharge orders in any trade
            // state.
            out.orders = manager().queryBusinessOrdersStartingFrom(0, kPageSize, kCardAppType,
                                                                   FMBusinessOrderTypeRecharge, FMTradeStateAny);
            log(QStringLiteral("vu+充值查询+100getBusinessOrders后%1 \n").arg(out.orders.size()));
            if (!withBalance)
                return;
            try {
                // A balance failure is caught here, so it does not become out.error and throw away
                // the orders already read.
                out.balanceFen = manager().getBalance(kCardAppType);
            } catch (const FMBusinessException &) {
                // The rows stand; the balance stays as it was known.
            }
        },
        [this, reading](const Outcome &out) {
            // A read the user did not ask for shows nothing of its failure
            // and leaves the rows and the list's HUD as they are.
            if (reading == Reading::Again && (out.error || !out.signIn.ok()))
                return logQuietFailure(out);
            if (out.error)
                return showFailure(LoadOrders, *out.error);
            const SignInMessages messages = signInOf(LoadOrders);
            // Failures are checked in order: a thrown error, then the register flag, then the
            // login flag, then the final outcome. The first one that holds ends the step with its
            // toast.
            if (out.signIn.passed.registerFailed)
                return emit toast(messages.registerFailed);
            if (out.signIn.passed.loginFailed)
                return emit toast(messages.loginFailed);
            if (!out.signIn.ok()) {
                emit hud(Hud::Dismiss, QString());
                return emit toast(messages.secondFailed);
            }
            if (out.balanceFen)
                cardBalanceRead(TransitCardTools::yuanOf(*out.balanceFen));
            // Again replaces the rows only after a successful read, so a failed background read
            // keeps the old list.
            if (reading == Reading::Again)
                clearOrders();
            m_orders.insert(m_orders.end(), out.orders.begin(), out.orders.end());
            if (reading == Reading::First)
                emit hud(Hud::Dismiss, QString());
            emit rowsChanged();
        });
}

void TrafficRecordSteps::logQuietFailure(const Outcome &out)
{
    const QString why = out.error ? failureText(LoadOrders, *out.error) : QStringLiteral("sign-in failed");
    log(QStringLiteral("record list read again in the background failed: %1 \n").arg(why));
}

void TrafficRecordSteps::readOrdersAgain()
{
    if (isRunning()) {
        m_readAgainWaiting = true;
        return;
    }
    loadOrders(Reading::Again);
}

void TrafficRecordSteps::cardBalanceRead(float yuan)
{
    m_balance = yuan;
    // This is zeroed because the freshly read balance already includes earlier loads, and
    // exceedsLimit adds the two together.
    m_loadedSum = 0;
}

void TrafficRecordSteps::loadCardRecords()
{
    onWorker(
        [](Outcome &out) {
            log(QStringLiteral("vu+充值查询+101getAppRecorods前 \n"));
            // This block signs in to nothing and asks the card client for the records directly.
            out.records = manager().getCardAppRecordsWithCardAppType(kCardAppType);
            log(QStringLiteral("vu+充值查询+101getAppRecorods后 \n"));
        },
        [this](const Outcome &out) {
            if (out.error)
                return showFailure(LoadCardRecords, *out.error);
            // Records are appended to whatever m_records already holds.
            m_records.insert(m_records.end(), out.records.begin(), out.records.end());
            emit hud(Hud::Dismiss, QString());
            emit rowsChanged();
        });
}

void TrafficRecordSteps::loadMore()
{
    if (isRunning()) {
        m_pullWaiting = true;
        return;
    }
    // m_pullTimes counts the pages already in the list and is set to 1 by clearOrders. After the
    // first page, the next one starts at 1 × kPageSize. An empty page leaves the count as it is,
    // so the same start is asked for again next time.
    const int64_t start = int64_t(m_pullTimes) * kPageSize;
    onWorker(
        [start](Outcome &out) {
            out.orders = manager().queryBusinessOrdersStartingFrom(start, kPageSize, kCardAppType,
                                                                   FMBusinessOrderTypeRecharge, FMTradeStateAny);
        },
        [this](const Outcome &out) {
            // A failed page leaves the list and the count of pages as they were.
            if (out.error) {
                showFailure(LoadOrders, *out.error);
            } else if (!out.orders.empty()) {
                ++m_pullTimes;
                m_orders.insert(m_orders.end(), out.orders.begin(), out.orders.end());
                emit rowsChanged();
            }
            // pagingEnded goes out in every case: failure, empty page or new rows.
            emit pagingEnded();
        });
}

TrafficRecordSteps::Tap TrafficRecordSteps::tapFor(qint64 tradeState)
{
    // Paid and failed orders are loaded onto the card again, and unknown ones are settled. Any
    // other state gives no action.
    switch (tradeState) {
    case FMTradeStatePaid:
    case FMTradeStateFailed:
        return Tap::Load;
    case FMTradeStateUnknown:
        return Tap::Settle;
    default:
        return Tap::Nothing;
    }
}

bool TrafficRecordSteps::exceedsLimit(qint64 amountFen, float loadedSumYuan, float balanceYuan)
{
    // Everything is summed in yuan. For example, 20000 fen becomes 200.0; with 30.0 already loaded
    // and a balance of 800.0, 1030.0 is compared with TransitCardBalanceLimit. Only a sum strictly
    // greater than the limit is refused.
    return double(float(amountFen) / 100.0f) + double(loadedSumYuan) + double(balanceYuan) > TransitCardTools::TransitCardBalanceLimit;
}

TrafficRecordSteps::Tap TrafficRecordSteps::tapOrder(int row)
{
    // Rows out of range, and any tap while a block runs, give Nothing, so tapOrder never starts a
    // second step on top of one that is running.
    if (row < 0 || row >= int(m_orders.size()) || isRunning())
        return Tap::Nothing;
    const FMBusinessOrder &order = m_orders[size_t(row)];
    Tap tap = tapFor(order.tradeState);
    // Only loads are checked against the limit; settling an unknown order is not.
    if (tap == Tap::Load && exceedsLimit(order.amount, m_loadedSum, m_balance)) {
        emit toast(QStringLiteral("金额大于1000暂不能处理"));
        return Tap::OverCeiling;
    }
    if (tap == Tap::Nothing)
        return tap;
    // retryRecharge, settleUnsolved and refund read the tapped order from m_touched when they
    // queue their block.
    m_touched = order;
    if (tap == Tap::Load) {
        // The card page reads its balance again when it shows: the user may
        // leave before the load ends, and its result then reaches no one
        // here. The card page's read waits behind the load on the card worker.
        UserDefaults::standardUserDefaults().setObject(1, PreferenceKeys::RefreshFlag);
        emit hud(Hud::Show, QStringLiteral("正在为您充值"));
        retryRecharge();
    } else {
        emit hud(Hud::Show, QStringLiteral("未决订单,正在给您处理"));
        settleUnsolved();
    }
    return tap;
}

void TrafficRecordSteps::clearOrders()
{
    m_orders.clear();
    m_pullTimes = 1;
}

void TrafficRecordSteps::retryRecharge()
{
    const std::string user = m_seid.toStdString();
    const FMData order = m_touched.order;
    const qint64 amount = m_touched.amount;
    onWorker(
        [user, order](Outcome &out) {
            if (!signIn(RetryRecharge, user, out.signIn))
                return;
            // Without an app number, an empty FMData is passed on.
            const FMData appNo = manager().getAppNo(kCardAppType).value_or(FMData());
            log(QStringLiteral("vu+充值查询+rechargeForOrder前 \n"));
            out.result = manager().rechargeForOrder(order, appNo) ? 1 : 0;
            log(QStringLiteral("vu+充值查询+rechargeForOrder后 \n"));
        },
        [this, amount](const Outcome &out) {
            // This error id is the one thrown failure treated as success. The refresh also reads
            // the balance, because m_loadedSum holds nothing for a load this object did not make.
            if (out.error && out.error->errorId() == kAlreadyLoadedErrorId) {
                // Loaded meanwhile (by the card page's pass): the money is on
                // the card, the row and the balance are read again.
                log(QStringLiteral("vu+查询发现异常%1 \n").arg(failureText(RetryRecharge, *out.error)));
                return refreshAfterLoad(true);
            }
            if (out.error)
                return showFailure(RetryRecharge, *out.error);
            const SignInMessages messages = signInOf(RetryRecharge);
            emit hud(Hud::Dismiss, QString());
            // Both first-stage toasts may show. ended() then stops before the second-sign-in
            // toast.
            if (out.signIn.passed.registerFailed)
                emit toast(messages.registerFailed);
            if (out.signIn.passed.loginFailed)
                emit toast(messages.loginFailed);
            if (out.signIn.ended())
                return;
            if (!out.signIn.ok())
                return emit toast(messages.secondFailed);
            if (out.result == 0)
                return emit toast(QStringLiteral("订单处理失败"));
            // The amount is counted so the limit check sees this load until the next balance read;
            // for example, 5000 fen adds 50.0. The refresh below does not read the balance, so the
            // sum stays.
            m_loadedSum += float(amount) / 100.0f;
            refreshAfterLoad(false);
        });
}

void TrafficRecordSteps::refreshAfterLoad(bool withBalance)
{
    // RefreshFlag makes the card page read its balance. The list is then emptied and read again
    // from 0, with the HUD shown until the read ends.
    UserDefaults::standardUserDefaults().setObject(1, PreferenceKeys::RefreshFlag);
    emit balanceChanged();
    emit hud(Hud::Show, QStringLiteral("订单处理成功刷新数据中"));
    clearOrders();
    emit rowsChanged();
    loadOrders(Reading::First, withBalance);
}

void TrafficRecordSteps::settleUnsolved()
{
    const std::string user = m_seid.toStdString();
    const FMData order = m_touched.order;
    onWorker(
        [user, order](Outcome &out) {
            if (!signIn(SettleUnsolved, user, out.signIn))
                return;
            const FMData appNo = manager().getAppNo(kCardAppType).value_or(FMData());
            log(QStringLiteral("vu+充值查询+doUnsolveOrder前 \n"));
            // doUnsolvedOrder's code is kept as it is, and only 0 counts as settled.
            out.result = manager().doUnsolvedOrder(order, appNo);
            log(QStringLiteral("vu+充值查询+doUnsolveOrder后%1 \n").arg(out.result));
        },
        [this](const Outcome &out) {
            if (out.error)
                return showFailure(SettleUnsolved, *out.error);
            const SignInMessages messages = signInOf(SettleUnsolved);
            if (out.signIn.passed.registerFailed || out.signIn.passed.loginFailed)
                emit hud(Hud::Dismiss, QString());
            if (out.signIn.passed.registerFailed)
                emit toast(messages.registerFailed);
            if (out.signIn.passed.loginFailed)
                emit toast(messages.loginFailed);
            if (!out.signIn.ok()) {
                emit hud(Hud::Dismiss, QString());
                return emit toast(messages.secondFailed);
            }
            emit hud(Hud::Dismiss, QString());
            if (out.result != 0)
                return emit toast(QStringLiteral("处理未决订单失败"));
            emit hud(Hud::Show, QStringLiteral("订单处理成功刷新数据中"));
            clearOrders();
            emit rowsChanged();
            loadOrders();
        });
}

void TrafficRecordSteps::refund()
{
    const std::string user = m_seid.toStdString();
    const FMData mainOrder = m_touched.mainOrder;
    onWorker(
        [user, mainOrder](Outcome &out) {
            // One sign-in, no registration.
            if (manager().loginWithUserName(user, TransitSignIn::accountPassword()).result != 0)
                return;
            out.signIn.outcome = TransitSignIn::Outcome::SignedIn;
            // The refund goes by the order's mainOrder, not by its order number, and a result of 0
            // is success.
            out.result = manager().doRefundForOrder(mainOrder);
        },
        [this](const Outcome &out) {
            if (out.error)
                return showFailure(Refund, *out.error);
            if (!out.signIn.ok())
                return emit toast(QStringLiteral("登录失败"));
            emit toast(out.result == 0 ? QStringLiteral("退款成功") : QStringLiteral("退款失败"));
        });
}

bool TrafficRecordSteps::fetchInvoice(int row)
{
    // Only the row index is checked here; whether the request goes out is TransitInvoice's
    // decision.
    if (row < 0 || row >= int(m_orders.size()))
        return false;
    return TransitInvoice::shared().request(m_orders[size_t(row)]);
}

void TrafficRecordSteps::markInvoiceTaken(const FMData &order)
{
    bool changed = false;
    for (FMBusinessOrder &row : m_orders) {
        // Every row for that order with status 0 becomes 1. Rows already marked are left alone, so
        // a repeated signal emits nothing.
        if (row.order == order && row.invoiceStatus == 0) {
            row.invoiceStatus = 1;
            changed = true;
        }
    }
    if (changed)
        emit rowsChanged();
}

QString TrafficRecordSteps::failureText(Step step, const FMBusinessException &e)
{
    // The layout differs per step, and Refund puts the message before the id.
    const QString id = QString::number(e.errorId());
    const QString reason = text(e.errorMessage());
    switch (step) {
    case SettleUnsolved:
    case LoadCardRecords: return QStringLiteral("异常id%1%2").arg(id, reason);
    case RetryRecharge: return QStringLiteral("异常id%1 %2").arg(id, reason);
    case LoadOrders: return QStringLiteral("异常id%1 %2 ").arg(id, reason);
    case Refund: return QStringLiteral("退款异常%1%2").arg(reason, id);
    }
    // This is reached only when step holds a value outside the enum.
    return QString();
}

void TrafficRecordSteps::showFailure(Step step, const FMBusinessException &e)
{
    const QString message = failureText(step, e);
    log(QStringLiteral("vu+查询发现异常%1 \n").arg(message));
    emit hud(Hud::Error, message);
    // Only a failed reload adds an alert on top of the HUD error.
    if (step == RetryRecharge)
        emit alert(QStringLiteral("提示"), QStringLiteral("请尝试再次充值或联系客服解决"), QStringLiteral("好的知道了"));
}
