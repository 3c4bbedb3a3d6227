#pragma once

#include "transit/TransitCardTools.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class FMNfcosClientManager;

// The card page's work on the band's transit card: the status query, the
// numbered steps, the balance refresh, the opening, the pass over earlier
// orders before a top-up, the payment order and the load of a paid order.
// Each piece of work is a function run on the card worker that returns what
// it found; what follows it runs on the GUI thread, where the flow keeps the
// card's state, tells the page through signals and starts the next piece
// from one table. Work asked for while other work runs waits its turn.
class TransitCardFlow : public QObject
{
    Q_OBJECT
public:
    enum Status : qint64 { StatusUnknown = 0, TransitCardStatusOpened = 5, TransitCardStatusNotOpened = 10 };
    enum Step : int {
        TransitStepRefreshBalance = 88,
        TransitStepShowCard = 100,
        TransitStepBalanceThenCard = 101,
        TransitStepRecharge = 102,
        TransitStepOpenCard = 103,
        TransitStepCheckStatus = 105,
    };
    // What the flow is doing; Idle when nothing runs or waits.
    enum class State {
        Idle,
        QueryingStatus,
        ReadingBalance,   // steps 88 and 101
        ShowingCard,      // step 100
        CheckingStatus,   // step 105
        RefreshingBalance,
        OpeningCard,      // step 103, with the service host's activation code
        SettlingOrders,   // the pass over earlier orders
        MakingPayment,    // step 102
        AwaitingPayment,  // the payment plugin has the order
        Loading,          // the load of the order just paid
    };
    Q_ENUM(State)

    static constexpr double TransitCardBalanceLimit = TransitCardTools::TransitCardBalanceLimit;
    static constexpr int64_t kCardAppType = 1;
    static constexpr int kQueryScope = 10;
    static inline const char *kDeviceModule = "Z315";
    // A load whose answer never came: what the user can count on.
    static inline const QString kLoadEndUnknownText =
        QStringLiteral("未能确认充值结果，款项不会丢失，若未到账将在下次打开卡片时自动完成");

    explicit TransitCardFlow(QObject *parent = nullptr);

    // On every card link: reads the SEID, signs in, asks the platform for
    // the first issue order, then shows the card (100) or says it is not
    // opened (105). An opened card then gets the pass over earlier orders
    // without a top-up after it, unless a top-up is under way.
    void queryStatus();
    // Runs a step; an unknown code does nothing.
    void excuteWithCode(int code);
    // Signs in once and reads the balance again (no registration).
    void refreshBalance();
    // "立即充值": settles earlier orders under the ceiling, then step 102
    // with `amountYuan`, taken at the press. Refused (false, nothing asked
    // for) while a top-up is under way: a press during a load must never
    // become a second payment once it ends.
    bool getExceptionOrders(int amountYuan);
    // From a "立即充值" until its top-up has ended: the pass, the payment
    // order, the payment plugin's answer and the load, running or waiting.
    bool topUpUnderWay() const;
    // The payment plugin's result: none, "success", "fail", "cancel" or another text.
    void paymentResult(const std::optional<QString> &result);
    // The plugin could not start: no result will come.
    void paymentNotStarted();
    // The service host's calls of the opening; `lastWatch` is the bound band.
    void setLastWatch(const QString &mac) { m_lastWatch = mac; }

    State state() const { return m_state; }
    qint64 mcardStatus() const { return m_status; }
    float cardBalance() const { return m_balance; }
    QString savedSeidString() const { return m_seid; }
    QString kamianhao() const { return m_face; }
    QByteArray mainOrderId() const { return m_mainOrderId; }

signals:
    void stateChanged(TransitCardFlow::State state);
    void hudShown(const QString &status);
    void hudSucceeded(const QString &status);
    void hudFailed(const QString &status);
    void hudDismissed();
    void toastShown(const QString &text);
    void balanceShown(float yuan);
    // Work of the card page loaded or settled earlier orders (the pass, the
    // load of a paid order): an open order list reads its rows again. After
    // the balance it read, if any.
    void ordersChanged();
    void faceNumberShown(const QString &faceNumber);
    void activateButtonVisible(bool visible);
    void rechargePanelRemoved();
    // Step 102 made a payment order: the page starts the plugin with it.
    void paymentStartRequested(const QString &transactionNumber);
    // The status query failed: the page leaves.
    void closeRequested();
    // The opening ended without opening the card, for `reason`: the page
    // keeps it in view until the user acts.
    void openingFailed(const QString &reason);
    // The card client could not be loaded (with the error to show), or was
    // loaded again after that: without it no work of the page can run.
    void cardClientAvailable(bool available, const QString &problem);

public:
    // The pieces of work; each has its state and its row in the chain.
    enum class Job {
        StatusQuery,
        Balance,
        BalanceThenCard,
        ShowCard,
        CheckStatus,
        Refresh,
        OpenSignIn,
        OpenIssue,
        Pass,
        OpeningPass,
        Recharge,
        Load,
    };
    // How a piece of work ended, as far as the chain cares.
    enum class Result { Ended, Opened, NotOpened, Done };
    // What a piece of work reads of the flow, taken when it starts.
    struct Input
    {
        qint64 status = StatusUnknown;
        float balance = 0;
        int amountYuan = 0;
        QString seid;
        QByteArray mainOrderId;
        QByteArray actCode;
        // Why the host gave no activation code: the opening then goes on
        // only with a paid issue order of this card, which needs none.
        QString noCodeReason;
    };
    // What it brings back.
    struct Outcome
    {
        Result result = Result::Ended;
        std::optional<QString> seid;
        std::optional<QString> face;
        std::optional<int64_t> balanceFen;
        std::optional<qint64> status;
        std::optional<QByteArray> mainOrderId;
        std::optional<QString> cardClientProblem; // the card client could not be loaded
        std::optional<QString> openingFailure;    // why the opening ended without opening the card
        bool ordersChanged = false;               // an order was loaded or settled, or tried
    };
    // Hands a change of the page's view to the GUI thread at once, in order.
    using Report = std::function<void(std::function<void(TransitCardFlow &)>)>;
    using Work = std::function<void(FMNfcosClientManager &, const Input &, Outcome &, const Report &)>;

private:
    struct Queued
    {
        Job job;
        Input extra;
    };

    void start(Job job);
    void start(Job job, const Input &extra);
    bool startTopUp(Job job, const Input &extra);
    void runNext();
    void finished(Job job, const Outcome &outcome);
    void follow(Job job, Result result);
    void askActivationCode();
    void setState(State state);
    Input input(const Input &extra) const;

    std::deque<Queued> m_queue;
    bool m_running = false;
    std::optional<Job> m_current;
    bool m_awaitingPayment = false;
    bool m_cardClientMissing = false;
    State m_state = State::Idle;
    qint64 m_status = StatusUnknown;
    float m_balance = 0;
    int m_amountYuan = 0;
    QString m_seid;
    QString m_face;
    QByteArray m_mainOrderId;
    QString m_lastWatch;
};
